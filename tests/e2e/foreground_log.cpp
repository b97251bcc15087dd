#include "tests/e2e/foreground_log.h"

#include <cstdio>

namespace e2e {

namespace {

std::string Describe(HWND window) {
  if (!window) return "(none)";
  char name[64] = {}, text[64] = {};
  GetClassNameA(window, name, sizeof name);
  // Of another process's window this reads the caption without a message, so a
  // busy program never stalls the log.
  GetWindowTextA(window, text, sizeof text);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char line[200];
  std::snprintf(line, sizeof line, "%p %s \"%s\" pid %lu%s", static_cast<void*>(window), name, text,
                static_cast<unsigned long>(pid), IsWindowVisible(window) ? "" : " (hidden)");
  return line;
}

}  // namespace

ForegroundLog::ForegroundLog() : start_(GetTickCount()), thread_([this] { Run(); }) {}

ForegroundLog::~ForegroundLog() {
  stop_ = true;
  thread_.join();
}

void ForegroundLog::Run() {
  HWND lastForeground = HWND(-1), lastActive = HWND(-1), lastFocus = HWND(-1);
  while (!stop_) {
    HWND foreground = GetForegroundWindow(), active = nullptr, focus = nullptr;
    if (foreground) {
      GUITHREADINFO info = {};
      info.cbSize = sizeof info;
      if (GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info)) {
        active = info.hwndActive;
        focus = info.hwndFocus;
      }
    }
    if (foreground != lastForeground || active != lastActive || focus != lastFocus) {
      Change change{Now(), Describe(foreground), Describe(active), Describe(focus)};
      std::lock_guard<std::mutex> hold(lock_);
      changes_.push_back(std::move(change));
      lastForeground = foreground;
      lastActive = active;
      lastFocus = focus;
    }
    Sleep(1);
  }
}

std::string ForegroundLog::Between(DWORD from, DWORD to) const {
  std::lock_guard<std::mutex> hold(lock_);
  std::string out;
  // The state at `from` is the last change before it.
  std::size_t first = 0;
  while (first + 1 < changes_.size() && changes_[first + 1].at <= from) ++first;
  for (std::size_t i = first; i < changes_.size() && changes_[i].at <= to; ++i) {
    char line[700];
    std::snprintf(line, sizeof line, "  %7lu  foreground [%s]  active [%s]  focus [%s]\n",
                  static_cast<unsigned long>(changes_[i].at), changes_[i].foreground.c_str(),
                  changes_[i].active.c_str(), changes_[i].focus.c_str());
    out += line;
  }
  return out;
}

}  // namespace e2e
