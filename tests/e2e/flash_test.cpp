// The flash notice of every capture, seen from outside: where it sits, how long it
// stays, what it lets through, and its sound.
#include <gtest/gtest.h>

#include "tests/driver/driver.h"

using namespace e2e;

namespace {

class FlashNotice : public ::testing::Test {
 protected:
  void SetUp() override { PutTextOnClipboard("before"); }
  void TearDown() override { DeleteSettingsKey(); }

  static HWND WaitForNotice(const Program& program, DWORD timeoutMs = 10000) {
    return program.WaitForWindow("TFlashForm", nullptr, timeoutMs);
  }
  static bool NoticeGone(const Program& program, DWORD timeoutMs = 10000) {
    return WaitFor([&] { return program.FindWindowOf("TFlashForm") == nullptr; }, timeoutMs);
  }
};

TEST_F(FlashNotice, SitsInTheBottomRightCornerOfTheWorkAreaOnTopAndClosesByItself) {
  StoreDestination(7);  // delivers nothing: only the notice shows
  Program program;
  PressKey(VK_SNAPSHOT);
  HWND notice = WaitForNotice(program);
  ASSERT_TRUE(notice);
  const DWORD shown = GetTickCount();
  RECT work = {}, r = {};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(notice, &r);
  EXPECT_EQ(r.right, work.right);
  EXPECT_EQ(r.bottom, work.bottom);
  EXPECT_EQ(r.right - r.left, 129);
  EXPECT_EQ(r.bottom - r.top, 63);
  EXPECT_TRUE(GetWindowLongA(notice, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(GetWindowLongA(notice, GWL_STYLE) & WS_CAPTION) << "borderless";
  ASSERT_TRUE(NoticeGone(program));
  // About 2.5 s: five ticks of half a second. A figure, not an assertion.
  RecordProperty("notice_seconds", std::to_string((GetTickCount() - shown) / 1000.0));
  std::printf("notice shown for %.2f s\n", (GetTickCount() - shown) / 1000.0);
  EXPECT_TRUE(program.Running());
}

TEST_F(FlashNotice, ASecondPrintScreenDuringTheNoticeStartsNothing) {
  StoreDestination(0);
  Program program;
  PressKey(VK_SNAPSHOT);
  ASSERT_TRUE(WaitForNotice(program));
  Pump(300);
  PressKey(VK_SNAPSHOT);
  program.Tray(WM_LBUTTONDBLCLK);
  ASSERT_TRUE(NoticeGone(program));
  HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
  ASSERT_TRUE(chooser) << "the chooser follows the notice";
  ClickButton(chooser, "Annulla");
  ASSERT_TRUE(WaitFor([&] { return program.FindWindowOf("TFrScegli") == nullptr; }));
  ASSERT_TRUE(program.Settle());
  EXPECT_FALSE(program.FindWindowOf("TFlashForm")) << "no second notice";
  EXPECT_EQ(program.FindWindowOf("TFrScegli"), nullptr);
}

TEST_F(FlashNotice, TheDeliveredImageDoesNotShowTheNoticeWhichShowsTheScreenBehindIt) {
  StoreDestination(2);
  Program program;
  PatternWindow pattern;
  PressKey(VK_SNAPSHOT);
  HWND notice = WaitForNotice(program);
  ASSERT_TRUE(notice);
  Pump(700);
  SaveScreenshot("flash");
  ASSERT_TRUE(NoticeGone(program));
  ASSERT_TRUE(WaitForClipboardChange());
  Image image;
  ASSERT_TRUE(ReadClipboardBitmap(image));
  RECT work = {};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  int wrong = 0;
  for (int y = work.bottom - 63; y < work.bottom; ++y) {
    for (int x = work.right - 129; x < work.right; ++x) {
      COLORREF c = PatternWindow::Expected(x, y);
      if (image.At(x, y) != static_cast<std::uint32_t>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c))) {
        ++wrong;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "the notice's corner of the image must be the screen itself";
}

TEST_F(FlashNotice, PlaysTheShutterOnceAndClosesWithoutASoundDevice) {
  if (!TraceAvailable()) GTEST_SKIP() << "needs Wine's trace of the program";
  StoreDestination(7);
  Program program(ProgramOptions().Trace("+winmm"));
  for (int capture = 1; capture <= 2; ++capture) {
    PressKey(VK_SNAPSHOT);
    ASSERT_TRUE(WaitForNotice(program)) << capture;
    ASSERT_TRUE(NoticeGone(program)) << "closes also when the sound cannot play";
  }
  // One in-memory play call (SND_MEMORY alone) per notice.
  const std::string trace = program.Trace();
  int plays = 0;
  for (std::size_t at = trace.find("fdwSound=00000004"); at != std::string::npos;
       at = trace.find("fdwSound=00000004", at + 1)) {
    ++plays;
  }
  EXPECT_EQ(plays, 2) << trace.substr(0, 2000);
}

}  // namespace
