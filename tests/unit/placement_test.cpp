#include <gtest/gtest.h>

#include "dialogs/placement.h"

namespace {

TEST(CentreInWorkArea, TruncatesTowardZeroAndNeverClamps) {
  struct Case {
    const char* what;
    int workLeft, workTop, workRight, workBottom;
    int width, height;
    int left, top;
  } cases[] = {
      {"1024 x 738 at the origin", 0, 0, 1024, 738, 752, 552, 136, 93},
      {"smaller than the window: past the top and left edges", 0, 0, 640, 452, 752, 552, -56, -50},
      {"height 549: -3 / 2 is -1, not -2", 0, 0, 1024, 549, 752, 552, 136, -1},
      {"width 749: -3 / 2 is -1", 0, 0, 749, 738, 752, 552, -1, 93},
      {"an odd excess is rounded down toward zero", 0, 0, 1025, 739, 752, 552, 136, 93},
      {"a taskbar on the left and on top", 60, 30, 1084, 768, 752, 552, 196, 123},
      {"smaller and offset", 100, 200, 740, 652, 752, 552, 44, 150},
      {"the whole 1280 x 1024 screen", 0, 0, 1280, 1024, 752, 552, 264, 236},
  };
  for (const Case& c : cases) {
    const WindowPlace place =
        CentreInWorkArea(c.workLeft, c.workTop, c.workRight, c.workBottom, c.width, c.height);
    EXPECT_EQ(place.left, c.left) << c.what;
    EXPECT_EQ(place.top, c.top) << c.what;
  }
}

}  // namespace
