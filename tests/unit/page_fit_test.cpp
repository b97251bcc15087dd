#include "capture/page_fit.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(MulDivRounded, RoundsHalvesAwayFromZeroThroughA64BitProduct) {
  struct Case {
    int number, numerator, denominator, expected;
  };
  const Case cases[] = {
      {7, 2, 4, 4},      {-7, 2, 4, -4},    {7, -2, 4, -4},   {7, 2, -4, -4},  {-7, -2, -4, -4},  // 3.5
      {5, 1, 3, 2},      {4, 1, 3, 1},      {-4, 1, 3, -1},   {1, 1, 2, 1},    {-1, 1, 2, -1},
      {1, 1, 3, 0},      {0, 5, 7, 0},      {768, 1002, 1024, 752},  // 751.5
      {1024, 6400, 768, 8533},              {768, 4700, 1024, 3525},
      {1000000, 1000000, 1000, 1000000000},  // the product needs 64 bits
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {INT_MAX, 2, 1, -1},                   // does not fit
      {INT_MIN, 1, 1, -1},
      {5, 5, 0, -1},                         // no denominator
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDivRounded(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
}

TEST(FitImageToPage, KeepsProportionsInsideTheReservesAndTheTieTakesTheWidth) {
  struct Case {
    const char* what;
    int pageWidth, pageHeight, imageWidth, imageHeight;
    int width, height;
  };
  const Case cases[] = {
      // The full-height width 8533 is not below 4700: the width limits.
      {"portrait page", 4800, 6600, 1024, 768, 4700, 3525},
      // 6133 < 6500: the height limits.
      {"landscape page", 6600, 4800, 1024, 768, 6133, 4600},
      // Full-height width 751.5 rounds to 752, exactly the room: the width branch
      // recomputes the height as 1002.67, so 1003 rather than the available 1002.
      {"tie after rounding a half", 852, 1202, 768, 1024, 752, 1003},
      {"tie", 433, 1200, 100, 300, 333, 999},
      {"one unit more room than the tie", 853, 1202, 768, 1024, 752, 1002},
      {"A4 at 300 dpi, the test screen", 2479, 3508, 1280, 1024, 2379, 1903},
      {"A4 landscape at 300 dpi", 3508, 2479, 1280, 1024, 2849, 2279},
  };
  for (const Case& c : cases) {
    const PageFit fit = FitImageToPage(c.pageWidth, c.pageHeight, c.imageWidth, c.imageHeight);
    EXPECT_EQ(fit.width, c.width) << c.what;
    EXPECT_EQ(fit.height, c.height) << c.what;
  }
}

}  // namespace
