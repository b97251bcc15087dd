#include "tests/driver/desktop.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tests/driver/process.h"
#include "tests/driver/unix_bridge.h"

namespace e2e {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string SourceScript(const char* path) {
  return std::string(FOTOSCATTO_SOURCE_DIR).substr(2) + "/" + path;
}

BOOL CALLBACK CollectTrayIcon(HWND window, LPARAM param) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (lstrcmpA(name, "__winex11_tray_icon") == 0 && IsWindowVisible(window)) {
    RECT rect;
    GetWindowRect(window, &rect);
    reinterpret_cast<std::vector<RECT>*>(param)->push_back(rect);
  }
  return TRUE;
}

// Docked icons are children of the windows Wine makes for the panel's own.
BOOL CALLBACK CollectTrayIconsUnder(HWND window, LPARAM param) {
  CollectTrayIcon(window, param);
  EnumChildWindows(window, CollectTrayIcon, param);
  return TRUE;
}

}  // namespace

std::string DesktopName() { return Environment("FOTOSCATTO_DESKTOP"); }
std::string WindowManagerName() { return Environment("FOTOSCATTO_WINDOW_MANAGER"); }

bool PanelTrayPresent() { return RunUnix("/usr/bin/python3 '" + SourceScript("scripts/tray-owner.py") + "'") == 0; }

ShownTray ShownTrayIcons() {
  ShownTray shown;
  std::string lines;
  if (RunUnix("/usr/bin/python3 '" + SourceScript("tests/driver/tray_windows.py") + "'", &lines, 20000) != 0) {
    return shown;
  }
  shown.read = true;
  std::istringstream in(lines);
  std::string kind;
  long x, y, width, height;
  while (in >> kind >> x >> y >> width >> height) {
    const RECT rect = {x, y, x + width, y + height};
    (kind == "docked" ? shown.docked : shown.standalone).push_back(rect);
  }
  return shown;
}

std::vector<RECT> WaitForDockedIcons(size_t count, DWORD timeoutMs) {
  std::vector<RECT> docked;
  WaitFor(
      [&] {
        docked = ShownTrayIcons().docked;
        return docked.size() == count;
      },
      timeoutMs);
  if (docked.size() != count) docked.clear();
  return docked;
}

POINT CentreOf(const RECT& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

std::vector<RECT> WineTrayIconRects() {
  std::vector<RECT> rects;
  EnumWindows(CollectTrayIconsUnder, reinterpret_cast<LPARAM>(&rects));
  return rects;
}

bool PlacedByWine(const RECT& shown) {
  for (const RECT& rect : WineTrayIconRects()) {
    if (EqualRect(&rect, &shown)) return true;
  }
  return false;
}

unsigned long XWindowOf(HWND window) {
  HWND top = GetAncestor(window, GA_ROOT);
  return top ? static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(GetPropA(top, "__wine_x11_whole_window"))) : 0;
}

namespace {

// An X window's place on the root and size, as xwininfo gives them.
bool XGeometry(unsigned long id, long& x, long& y, long& width, long& height) {
  std::string info;
  if (!id || RunUnix("xwininfo -id " + std::to_string(id), &info) != 0) return false;
  auto field = [&](const char* name) {
    const size_t at = info.find(name);
    return at == std::string::npos ? -1L : std::atol(info.c_str() + at + std::strlen(name));
  };
  x = field("Absolute upper-left X:");
  y = field("Absolute upper-left Y:");
  width = field("Width:");
  height = field("Height:");
  return x >= 0 && y >= 0;
}

}  // namespace

POINT ShownCorner(HWND window) {
  long x = 0, y = 0, width = 0, height = 0;
  if (!XGeometry(XWindowOf(window), x, y, width, height)) return {-1, -1};
  return {x, y};
}

RECT ShownRect(HWND window) {
  long x = 0, y = 0, width = 0, height = 0;
  if (!XGeometry(XWindowOf(window), x, y, width, height)) return {};
  return {x, y, x + width, y + height};
}

POINT ShownAt(HWND window, POINT onScreen) {
  HWND top = GetAncestor(window, GA_ROOT);
  long x = 0, y = 0, width = 0, height = 0;
  if (!XGeometry(XWindowOf(top), x, y, width, height)) return onScreen;
  // The X window is the client area where the window manager draws the frame,
  // the whole window where Wine draws it.
  RECT client, outer;
  GetClientRect(top, &client);
  GetWindowRect(top, &outer);
  POINT base = {0, 0};
  ClientToScreen(top, &base);
  if (width != client.right || height != client.bottom) base = {outer.left, outer.top};
  return {onScreen.x + x - base.x, onScreen.y + y - base.y};
}

bool XMovePointer(POINT to) {
  return RunUnix("xdotool mousemove " + std::to_string(to.x) + " " + std::to_string(to.y)) == 0;
}

bool XClickAt(POINT at, int button, int clicks) {
  return RunUnix("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click --repeat " +
                 std::to_string(clicks) + " --delay 80 " + std::to_string(button)) == 0;
}

bool XKeys(const std::string& keys) { return RunUnix("xdotool key --delay 60 " + keys) == 0; }

}  // namespace e2e
