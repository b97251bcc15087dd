// The grab against a screen the test paints itself: every pixel of the rectangle
// asked for, in place, whatever its size and position.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <vector>

#include "capture/screen_capture.h"
#include "platform/images/bitmap.h"

namespace {

std::uint32_t Expected(int x, int y) {
  return static_cast<std::uint32_t>(((x * 7) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 | ((x + 5 * y) & 0xFF));
}

LRESULT CALLBACK PaintPattern(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT r;
  GetClientRect(window, &r);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(r.right) * r.bottom);
  for (int y = 0; y < r.bottom; ++y) {
    for (int x = 0; x < r.right; ++x) pixels[static_cast<std::size_t>(y) * r.right + x] = Expected(x, y);
  }
  BITMAPINFO info = TopDown32Info(r.right, r.bottom);
  SetDIBitsToDevice(dc, 0, 0, r.right, r.bottom, 0, 0, 0, r.bottom, pixels.data(), &info, DIB_RGB_COLORS);
  EndPaint(window, &ps);
  return 0;
}

class ScreenGrab : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PaintPattern;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "GrabPattern";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "GrabPattern", "", WS_POPUP | WS_VISIBLE,
                              0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                              wc.hInstance, nullptr);
    UpdateWindow(window_);
    for (int i = 0; i < 30; ++i) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      Sleep(10);
    }
  }
  void TearDown() override { DestroyWindow(window_); }

  HWND window_ = nullptr;
};

TEST_F(ScreenGrab, CopiesEveryPixelOfTheRectangleIntoA24BitImage) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    int x, y, width, height;
  } cases[] = {
      {0, 0, screenWidth, screenHeight},  // the whole screen
      {13, 17, 301, 700},                 // an odd width, away from the corner, packed by two threads
      {screenWidth - 129, screenHeight - 63, 129, 63},
      {5, 9, 1, 1},
      // Rows of 24-bit pixels end inside a 32-bit word: the last one, two or
      // three of a row must still land in place, and the padding after them.
      {2, 600, 2, 3},
      {7, 3, 302, 5},
      {40, 31, 303, 4},
  };
  // Both ways of reading the screen: into a copy packed into the image, as here,
  // and straight into the image, as on a composed desktop.
  for (const ScreenReads reads : {ScreenReads::kPacked, ScreenReads::kOnce}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (reads == ScreenReads::kOnce ? "straight " : "packed ") << c.x << "," << c.y
                                      << " " << c.width << "x" << c.height);
      auto image = CaptureScreenRect(c.x, c.y, c.width, c.height, reads);
      ASSERT_TRUE(image);
      ASSERT_EQ(image->Width(), c.width);
      ASSERT_EQ(image->Height(), c.height);
      int wrong = 0, paddingSet = 0;
      for (int y = 0; y < c.height; ++y) {
        const std::uint8_t* row = image->Bits() + static_cast<std::size_t>(c.height - 1 - y) * image->RowBytes();
        for (int x = 0; x < c.width; ++x) {
          const std::uint32_t got = row[3 * x + 2] << 16 | row[3 * x + 1] << 8 | row[3 * x];
          if (got != Expected(c.x + x, c.y + y)) ++wrong;
        }
        // The padding reaches a saved file: it must hold nothing of the memory's past.
        for (std::uint32_t i = 3 * c.width; i < image->RowBytes(); ++i) paddingSet += row[i] != 0;
      }
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(paddingSet, 0);
    }
  }
}

}  // namespace
