#include "tests/driver/other_programs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/driver/desktop.h"
#include "tests/driver/process.h"

namespace e2e {

namespace {

std::string HolderPath() {
  const char* path = std::getenv("FOTOSCATTO_KEY_HOLDER");
  return path ? path : "e2e_key_holder.exe";
}

std::string EventName(const char* role) {
  static int serial = 0;
  char name[96];
  std::snprintf(name, sizeof name, "fotoscatto-test-key-%s-%lu-%d", role, GetCurrentProcessId(), ++serial);
  return name;
}

}  // namespace

KeyHolder::KeyHolder() {
  const std::string held = EventName("held"), release = EventName("release"), pressed = EventName("pressed");
  held_ = CreateEventA(nullptr, TRUE, FALSE, held.c_str());
  release_ = CreateEventA(nullptr, TRUE, FALSE, release.c_str());
  pressed_ = CreateEventA(nullptr, FALSE, FALSE, pressed.c_str());
  std::string command = "\"" + HolderPath() + "\" " + held + " " + release + " " + pressed;
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_)) return;
  HANDLE both[2] = {held_, info_.hProcess};
  holds_ = WaitForMultipleObjects(2, both, FALSE, 10000) == WAIT_OBJECT_0;
}

KeyHolder::~KeyHolder() {
  if (info_.hProcess) {
    Release();
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
  }
  for (HANDLE h : {held_, release_, pressed_}) {
    if (h) CloseHandle(h);
  }
}

bool KeyHolder::WaitForPress(DWORD timeoutMs) {
  return WaitFor([this] { return WaitForSingleObject(pressed_, 0) == WAIT_OBJECT_0; }, timeoutMs);
}

bool KeyHolder::Release() {
  if (!info_.hProcess) return false;
  SetEvent(release_);
  return WaitForSingleObject(info_.hProcess, 10000) == WAIT_OBJECT_0;
}

DWORD KeyHolder::ExitCode() const {
  DWORD code = 0;
  if (!info_.hProcess || !GetExitCodeProcess(info_.hProcess, &code)) return 0xFFFFFFFF;
  return code;
}

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return "";
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string out(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], size, nullptr, nullptr);
  return out;
}

// GetWindowText does not reach another process's tooltip; WM_GETTEXT does.
std::wstring TextOf(HWND window) {
  wchar_t text[1024] = {};
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, sizeof text / sizeof text[0], reinterpret_cast<LPARAM>(text),
                           SMTO_ABORTIFHUNG, 2000, &copied)) {
    return L"";
  }
  return text;
}

BOOL CALLBACK FindBalloonWindow(HWND window, LPARAM param) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::strcmp(name, "tooltips_class32") != 0) return TRUE;
  if (TextOf(window).empty()) return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  return FALSE;
}

}  // namespace

HWND FindBalloon() {
  HWND found = nullptr;
  EnumWindows(FindBalloonWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::string BalloonText() {
  HWND balloon = FindBalloon();
  return balloon ? Utf8(TextOf(balloon)) : "";
}

namespace {

BOOL CALLBACK CollectTooltipWindow(HWND window, LPARAM param) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::strcmp(name, "tooltips_class32") == 0 && IsWindowVisible(window)) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  }
  return TRUE;
}

bool TooltipShows(const std::wstring& text) {
  std::vector<HWND> windows;
  EnumWindows(CollectTooltipWindow, reinterpret_cast<LPARAM>(&windows));
  for (HWND window : windows) {
    if (TextOf(window) == text) return true;
  }
  return false;
}

}  // namespace

bool TrayTipShows(const std::wstring& text, DWORD timeoutMs) {
  const ShownTray tray = ShownTrayIcons();
  POINT icon;
  if (!tray.docked.empty()) {
    icon = CentreOf(tray.docked[0]);
  } else if (!tray.standalone.empty()) {
    // Wine's own tray window is one row of icons as high as the window: the first one.
    const RECT& r = tray.standalone[0];
    icon = {r.left + (r.bottom - r.top) / 2, (r.top + r.bottom) / 2};
  } else {
    return false;
  }
  const DWORD start = GetTickCount();
  bool shown = false;
  while (!shown && GetTickCount() - start < timeoutMs) {
    // Away and back: a tooltip shows again only after the pointer has left the icon.
    XMovePointer({icon.x + 300, icon.y + 300});
    Pump(200);
    XMovePointer({icon.x - 1, icon.y});
    XMovePointer(icon);
    shown = WaitFor([&] { return TooltipShows(text); }, 2500);
  }
  XMovePointer({icon.x + 300, icon.y + 300});
  return shown;
}

std::string WaitForBalloonText(DWORD timeoutMs) {
  std::string text;
  WaitFor([&] { return !(text = BalloonText()).empty(); }, timeoutMs);
  return text;
}

}  // namespace e2e
