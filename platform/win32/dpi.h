#pragma once
// The display scale: layouts are in the pixels of a 96-dpi screen, and a window
// is sized for the dots per inch of the monitor it shows on.

#include <windows.h>

constexpr int kLayoutDpi = 96;

// The DPI of the primary monitor, where the program's windows show. Windows 8.1
// and later tell it per monitor; before that, and where that call is missing,
// the screen's own pixels per inch.
int PrimaryMonitorDpi();
// The DPI of the monitor a window lies on, shown or not.
int MonitorDpiOf(HWND window);

// The DPI a window is drawn at: its monitor's on Windows 10 1607 and later,
// otherwise the primary monitor's.
int WindowDpi(HWND window);

// The DPI the system's metrics and fonts are given for: the scale at sign-in.
int SystemDpi();

// A system metric (SM_CXSMICON...) at a DPI: per DPI on Windows 10 1607 and
// later, otherwise the system's one value.
int SystemMetricForDpi(int index, int dpi);

// A length of a 96-dpi layout at a DPI, rounded as MulDiv rounds.
inline int ScaleToDpi(int value, int dpi) { return dpi == kLayoutDpi ? value : MulDiv(value, dpi, kLayoutDpi); }

// The outer rectangle of a window whose client area is that rectangle, with the
// frame of that DPI where the system can tell one.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi);
