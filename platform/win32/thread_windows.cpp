#include "platform/win32/thread_windows.h"

ThreadWindowsDisabled::ThreadWindowsDisabled(HWND except) : except_(except) {
  EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(this));
}

BOOL CALLBACK ThreadWindowsDisabled::DisableOne(HWND window, LPARAM param) {
  auto* self = reinterpret_cast<ThreadWindowsDisabled*>(param);
  if (window != self->except_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
    try {
      self->windows_.push_back(window);
    } catch (...) {
      return FALSE;  // out of memory: leave the rest enabled rather than unwind through Windows
    }
    EnableWindow(window, FALSE);
  }
  return TRUE;
}

void ThreadWindowsDisabled::EnableAgain() noexcept {
  for (HWND w : windows_) {
    if (IsWindow(w)) EnableWindow(w, TRUE);
  }
  windows_.clear();
}
