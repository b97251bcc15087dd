#pragma once
// The hints of the windowless controls of one window: a small window of the
// program's own, a child of the form they lie on, made on the first mouse move
// over the window. It shows a control's hint after the system's usual pause
// when the pointer rests on the control, on the system's info colours, above
// every other control of the form; it never takes the activation or the focus,
// and the mouse passes through it.
//
// A child window and not a top-level tooltip: under Wine on an X server a
// top-level popup that lies wholly on another window of the program can stay
// black, while a child draws into its form's own X window.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/window.h"

// A control's hint: where it shows and its text, which the hints copy.
struct HintTool {
  RECT bounds;
  const char* text;
};

class WindowlessHints : public MessageTarget {
 public:
  WindowlessHints() = default;
  WindowlessHints(const WindowlessHints&) = delete;
  WindowlessHints& operator=(const WindowlessHints&) = delete;

  // Makes the hint window with these tools, on the form that holds the window.
  void Create(HWND window, const std::vector<HintTool>& tools);
  bool Created() const { return static_cast<bool>(hint_); }
  // The tools now; a hint that shows goes when its tools change.
  void Update(HWND window, const std::vector<HintTool>& tools);
  // The pointer moved to this point of the window: the pause starts again while
  // no hint shows; the first of two tools that overlap wins.
  void MouseMoved(POINT at);
  void Hide();
  // Removes the hint window.
  void Clear();
  // The window they were for is gone; the hint window, a child of its form, may
  // have gone with it.
  void WindowGone() noexcept;

  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Tool {
    RECT bounds;
    std::string text;
  };

  int ToolAt(POINT at) const;
  // The tool under the pointer now, if the pointer is on the window; -1 otherwise.
  int ToolUnderPointer() const;
  void Wait(int tool, UINT delay);
  void Show(int tool);
  void Paint();

  HWND window_ = nullptr;
  std::vector<Tool> tools_;
  int pending_ = -1;          // waits for the pause to end
  int shown_ = -1;            // its hint shows
  int popped_ = -1;           // its hint went by itself; it shows again once the pointer has left it
  POINT lastMove_ = {-1, -1};
  FontHandle font_;
  int dpi_ = 96;  // the DPI of the font and the margins
  TargetWindow hint_{*this};  // the last member: it goes first
};
