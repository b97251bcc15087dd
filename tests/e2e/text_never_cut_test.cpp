// No text of the program's forms is cut, in whatever font the system gives for
// the one a form names. The test bed without Wine's own fonts gives a wider one.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/driver/driver.h"
#include "tests/window_geometry.h"

using namespace e2e;

namespace {

// Where the label's font, "MS Sans Serif" at 10 points, lands on this machine,
// and the height its text needs at a width, word-wrapped as a static control
// wraps it. Measured in the test's own process: the same prefix gives the same font.
struct Measured {
  std::string face;
  int height;
};
Measured MeasureLabelText(const std::string& text, int width) {
  HDC dc = GetDC(nullptr);
  HFONT font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
  HGDIOBJ previous = SelectObject(dc, font);
  char face[LF_FACESIZE] = {};
  GetTextFaceA(dc, sizeof face, face);
  RECT r = {0, 0, width, 0};
  DrawTextA(dc, text.c_str(), -1, &r, DT_WORDBREAK | DT_EXPANDTABS | DT_CALCRECT);
  SelectObject(dc, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return {face, r.bottom};
}

// A child's bounds in its parent's client coordinates.
// With DejaVu Sans in place of MS Sans Serif the chooser's sentence needs 60
// pixels where its label has 51, and its last line showed only the tops of its
// letters. With the font the form names, it keeps exactly its size.
TEST(TextNeverCut, TheChoosersWholeSentenceShowsInItsLabel) {
  StoreDestination(0);
  {
    Program program;
    PressKey(VK_SNAPSHOT);
    HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
    ASSERT_TRUE(chooser);
    HWND label = nullptr;
    for (HWND c = FindWindowExA(chooser, nullptr, "Static", nullptr); c; c = FindWindowExA(chooser, c, "Static", nullptr)) {
      if (!WindowText(c).empty()) label = c;
    }
    ASSERT_TRUE(label);
    const RECT bounds = BoundsIn(chooser, label);
    const Measured text = MeasureLabelText(WindowText(label), bounds.right - bounds.left);
    SCOPED_TRACE("the label's font is " + text.face + ", its text needs " + std::to_string(text.height) + " pixels");
    EXPECT_GE(bounds.bottom - bounds.top, text.height) << "the last line is cut";
    EXPECT_EQ(bounds.left, 4);
    EXPECT_EQ(bounds.top, 4);
    EXPECT_EQ(bounds.right - bounds.left, 389);
    const int grown = text.face == "MS Sans Serif" ? 0 : text.height - 51;
    EXPECT_EQ(bounds.bottom - bounds.top, 51 + grown) << "grown by exactly what the text needs";
    // What lies below it, the line and the buttons, moved down with it.
    for (HWND c = GetWindow(label, GW_HWNDFIRST); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (c == label) continue;
      const RECT r = BoundsIn(chooser, c);
      EXPECT_GE(r.top, bounds.bottom) << "\"" << WindowText(c) << "\" overlaps the text";
    }
    HWND print = ChildWithText(chooser, "Button", "&Stampante");
    ASSERT_TRUE(print);
    EXPECT_EQ(BoundsIn(chooser, print).top, 69 + grown);
    RECT client;
    GetClientRect(chooser, &client);
    EXPECT_EQ(client.right, 397);
    EXPECT_EQ(client.bottom, 99 + grown);
    SaveScreenshot(text.face == "MS Sans Serif" ? "chooser-own-font" : "chooser-other-font");
    ClickButton(chooser, "Annulla");
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(chooser); }));
  }
  DeleteSettingsKey();
}

}  // namespace
