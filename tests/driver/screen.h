#pragma once
// What the screen shows: its pixels, a known pattern put there, the pointer.

#include <windows.h>

#include <string>

#include "tests/driver/image.h"

namespace e2e {

// The pointer as the X server shows it now (size, hot spot, digest of its
// pixels): cursor handles are private to each process under Wine, the picture on
// the screen is not.
std::string ShownPointer();
// The same for a system cursor (IDC_HAND...), shown over a window of the test's own
// in the top left corner of the screen.
std::string SystemPointer(const char* systemCursor);

// Fills the screen with a known pattern from a window of the test's own.
class PatternWindow {
 public:
  PatternWindow();
  ~PatternWindow();
  static COLORREF Expected(int x, int y);

 private:
  HWND window_ = nullptr;
};

void SaveScreenshot(const std::string& name);  // the whole screen, as a BMP under the scratch folder
Image CaptureScreen(const RECT& rect);          // what the screen shows there, now

}  // namespace e2e
