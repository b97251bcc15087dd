#pragma once
// Another program the user works in, for the tests that check where the keys go.

#include <windows.h>

#include <string>

namespace e2e {

// Another program the user types in: Wine's notepad, in front from its start.
class Editor {
 public:
  // Placed clear of the tray window in the top left corner, which the tests
  // click, 500 pixels wide and `height` high.
  explicit Editor(int height = 300);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  HWND Window() const { return window_; }
  std::string Text() const;
  void Clear() const;
  // The user comes back to the editor and clicks into it.
  bool ToFront() const;

 private:
  HWND FindWindowOf(const char* className) const;
  PROCESS_INFORMATION info_ = {};
  HWND window_ = nullptr;
  HWND edit_ = nullptr;
};

}  // namespace e2e
