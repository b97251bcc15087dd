#pragma once
// The desktop a test bed runs (a window manager, a panel and its tray), as the X
// server shows it, and the user's pointer and keys through the X server.

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// The test bed's desktop and window manager (FOTOSCATTO_DESKTOP and
// FOTOSCATTO_WINDOW_MANAGER); "" on a bare X server.
std::string DesktopName();
std::string WindowManagerName();
// A panel owns the system tray selection, so icons dock in it.
bool PanelTrayPresent();

// The tray icons of Wine's desktop process as the X server shows them: those
// embedded in the panel's tray (XEMBED) and Wine's own "Wine System Tray" window.
struct ShownTray {
  bool read = false;  // the X server could be asked
  std::vector<RECT> docked;
  std::vector<RECT> standalone;
};
ShownTray ShownTrayIcons();
// Waits until exactly `count` icons are docked; their rectangles, in screen
// coordinates, or none.
std::vector<RECT> WaitForDockedIcons(size_t count, DWORD timeoutMs = 10000);
POINT CentreOf(const RECT& rect);
// Where Wine itself has the icon windows it docks (their window rectangles in
// Wine's desktop process). Wine sometimes keeps a docked icon's window where it
// was made, at the screen's top left corner, while the X server shows it in the
// tray; Wine then routes the pointer over the icon to whatever lies at that corner.
std::vector<RECT> WineTrayIconRects();
bool PlacedByWine(const RECT& shown);

// The X window that Wine made for a window's top-level window (Wine keeps its id
// in a property of the window), or 0.
unsigned long XWindowOf(HWND window);

// The top left corner of a window's X window on the screen, as the X server has
// it (xwininfo), or -1, -1.
POINT ShownCorner(HWND window);
// The whole X window of a window, on the screen, as the X server has it; empty
// when it has none.
RECT ShownRect(HWND window);

// Where the X server shows a point that Wine places on the screen, in a window of
// any process. Under some window managers (icewm) Wine's idea of where a framed
// window lies is off by some pixels from where the X server shows it; a user
// clicks what they see. The window's X window (Wine keeps its id in a property
// of the window) gives the difference.
POINT ShownAt(HWND window, POINT onScreen);

// The user's pointer and keys, through the X server (xdotool): they reach the
// window under the pointer and the window with the X focus, as real ones do.
bool XMovePointer(POINT to);
bool XClickAt(POINT at, int button, int clicks);
bool XKeys(const std::string& keys);  // xdotool key names: "Escape", "Down Return"

}  // namespace e2e
