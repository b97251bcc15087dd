#include "platform/win32/dpi.h"

#include "platform/win32/handles.h"

namespace {

template <typename Function>
Function Export(HMODULE module, const char* name) {
  return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

int ScreenPixelsPerInch() {
  WindowDc screen(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : kLayoutDpi;
  return dpi > 0 ? dpi : kLayoutDpi;
}

int MonitorDpi(HMONITOR monitor) {
  using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  // Only the system's own copy: shcore.dll exists from Windows 8.1 on.
  static const HMODULE shcore = LoadLibraryExA("shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  static const auto getDpiForMonitor = Export<GetDpiForMonitorFunction>(shcore, "GetDpiForMonitor");
  UINT x = 0, y = 0;
  // 0: MDT_EFFECTIVE_DPI, the scale the user chose for that monitor.
  if (getDpiForMonitor && monitor && getDpiForMonitor(monitor, 0, &x, &y) == S_OK && y > 0) {
    return static_cast<int>(y);
  }
  return ScreenPixelsPerInch();
}

}  // namespace

int PrimaryMonitorDpi() {
  const POINT origin = {0, 0};
  return MonitorDpi(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY));
}

int MonitorDpiOf(HWND window) { return MonitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY)); }

int WindowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow =
      Export<GetDpiForWindowFunction>(GetModuleHandleA("user32.dll"), "GetDpiForWindow");
  const UINT dpi = getDpiForWindow && window ? getDpiForWindow(window) : 0;
  return dpi > 0 ? static_cast<int>(dpi) : PrimaryMonitorDpi();
}

int SystemDpi() { return ScreenPixelsPerInch(); }

int SystemMetricForDpi(int index, int dpi) {
  using MetricsForDpiFunction = int(WINAPI*)(int, UINT);
  static const auto metricsForDpi =
      Export<MetricsForDpiFunction>(GetModuleHandleA("user32.dll"), "GetSystemMetricsForDpi");
  if (metricsForDpi) {
    if (const int value = metricsForDpi(index, static_cast<UINT>(dpi))) return value;
  }
  return GetSystemMetrics(index);
}

void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
  using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  // Windows 10 1607 and later; the frames of older systems are those of the system DPI.
  static const auto adjustForDpi =
      Export<AdjustForDpiFunction>(GetModuleHandleA("user32.dll"), "AdjustWindowRectExForDpi");
  if (adjustForDpi && adjustForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi))) return;
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}
