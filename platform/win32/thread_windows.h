#pragma once
// Holding off the thread's other windows while a modal window or box is up.

#include <windows.h>

#include <vector>

// While it lives, the calling thread's visible and enabled top-level windows, all
// but one, take no input: what a modal window or box needs of the others.
class ThreadWindowsDisabled {
 public:
  explicit ThreadWindowsDisabled(HWND except = nullptr);
  ~ThreadWindowsDisabled() { EnableAgain(); }
  ThreadWindowsDisabled(const ThreadWindowsDisabled&) = delete;
  ThreadWindowsDisabled& operator=(const ThreadWindowsDisabled&) = delete;

  // Enables what it disabled, now rather than at the end of its life.
  void EnableAgain() noexcept;

 private:
  static BOOL CALLBACK DisableOne(HWND window, LPARAM param);

  HWND except_;
  std::vector<HWND> windows_;
};
