#include "tests/e2e/editor.h"

#include "tests/driver/driver.h"

namespace e2e {

Editor::Editor(int height) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  char line[] = "notepad.exe";
  if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_)) return;
  WaitForInputIdle(info_.hProcess, 10000);
  WaitFor([&] { return (window_ = FindWindowOf("Notepad")) != nullptr; });
  if (!window_) return;
  edit_ = FindWindowExA(window_, nullptr, "Edit", nullptr);
  SetWindowPos(window_, nullptr, 300, 500, 500, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

Editor::~Editor() {
  if (info_.hProcess) {
    TerminateProcess(info_.hProcess, 0);
    WaitForSingleObject(info_.hProcess, 5000);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
}

std::string Editor::Text() const { return edit_ ? WindowText(edit_) : ""; }

void Editor::Clear() const { SendMessageA(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("")); }

bool Editor::ToFront() const {
  if (!window_) return false;
  SetForegroundWindow(window_);
  return WaitFor([&] { return GetForegroundWindow() == window_; }, 5000);
}

HWND Editor::FindWindowOf(const char* className) const {
  HWND found = nullptr;
  for (HWND w = FindWindowA(className, nullptr); w; w = FindWindowExA(nullptr, w, className, nullptr)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == info_.dwProcessId && IsWindowVisible(w)) found = w;
  }
  return found;
}

}  // namespace e2e
