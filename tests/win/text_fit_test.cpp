// The program's clear texts must fit where they are shown, in the fonts they are
// shown in.
#include <gtest/gtest.h>

#include <windows.h>

#include "support/literals.h"

namespace {

TEST(TextFit, ChooserTextFitsItsLabelAtTenPoints) {
  HDC dc = GetDC(nullptr);
  HFONT font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
  HGDIOBJ previous = SelectObject(dc, font);
  char face[LF_FACESIZE] = {};
  GetTextFaceA(dc, sizeof face, face);
  const std::string text = UnscrambleText(kChooserTextLiteral);
  RECT r = {0, 0, 389, 0};  // the label's width, word-wrapped as a static control does
  DrawTextA(dc, text.c_str(), -1, &r, DT_WORDBREAK | DT_EXPANDTABS | DT_CALCRECT);
  SelectObject(dc, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  EXPECT_STREQ(face, "MS Sans Serif") << "the test machine lacks the font the label uses";
  EXPECT_LE(r.bottom, 51) << "the label is 51 pixels high";
  EXPECT_LE(r.right, 389);
}

TEST(TextFit, TooltipNeedsNoCut) {
  EXPECT_LE(UnscrambleText(kTooltipLiteral).size(), 63u);
  EXPECT_LE(UnscrambleText(kKeyBusyTooltipLiteral).size(), 63u);
}

}  // namespace
