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

// What the X server shows in a rectangle of the screen (xwd of the root): how many
// of its pixels are light (a tooltip's or balloon's background) and how many dark
// (its text, or a black bar).
struct ShownPicture {
  int light = 0, dark = 0, total = 0;
  // A light background with text drawn on it.
  bool LightWithText() const { return total > 0 && light * 10 >= total * 6 && dark * 200 >= total; }
  std::string Describe() const;
};
ShownPicture ShownPictureOf(const RECT& rect);

void SaveScreenshot(const std::string& name);  // the whole screen, as a BMP under the scratch folder
Image CaptureScreen(const RECT& rect);          // what the screen shows there, now

}  // namespace e2e
