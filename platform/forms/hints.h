#pragma once
// The hints of the windowless controls of one window: one tooltip control, made
// on the first mouse move over the window, with a tool for each control that
// shows a hint.

#include <windows.h>

#include <vector>

#include "platform/win32/handles.h"

// A control's hint: where it shows and its text, which the tooltip control copies.
struct HintTool {
  RECT bounds;
  const char* text;
};

class WindowlessHints {
 public:
  // Makes the tooltip control with these tools; the first move over the window
  // starts it.
  void Create(HWND window, const std::vector<HintTool>& tools, const MSG& firstMove);
  bool Created() const { return static_cast<bool>(hints_); }
  // Shows each tool's hint, after the system's usual pause, when the pointer
  // rests on it; the first of two tools that overlap wins.
  void Update(HWND window, const std::vector<HintTool>& tools);
  void Hide();
  // Removes the tooltip control.
  void Clear();
  // The window they were for is gone; the tooltip control it owned may have gone
  // with it.
  void WindowGone() noexcept;

 private:
  WindowHandle hints_;
  unsigned hintTools_ = 0;
};
