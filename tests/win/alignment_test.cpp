// Aligned controls in a rectangle: what each takes of the room the others left.
#include "platform/forms/alignment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Placed {
  TAlign align;
  int width, height;  // as the layout gives them
  RECT expected;      // left, top, right, bottom after aligning
  bool visible = true;
};

// Catches an order other than top, bottom, left, right, client, a room that does
// not shrink, and a hidden control that takes room.
TEST(Alignment, EachControlTakesItsSideOfWhatTheOthersLeft) {
  const RECT room = {10, 20, 210, 170};  // 200 x 150, not at the origin
  const Placed placed[] = {
      {TAlign::alClient, 5, 5, {40, 50, 180, 140}},
      {TAlign::alLeft, 30, 5, {10, 50, 40, 140}},
      {TAlign::alTop, 5, 30, {10, 20, 210, 50}},
      {TAlign::alBottom, 5, 30, {10, 140, 210, 170}},
      {TAlign::alRight, 30, 5, {180, 50, 210, 140}},
      {TAlign::alTop, 5, 40, {0, 0, 5, 40}, false},  // hidden: keeps its bounds
      {TAlign::alNone, 7, 8, {0, 0, 7, 8}},
  };
  std::vector<std::unique_ptr<TBevel>> bevels;
  std::vector<TControl*> controls;
  for (const Placed& p : placed) {
    bevels.push_back(std::make_unique<TBevel>());
    TBevel& bevel = *bevels.back();
    bevel.Align = p.align;
    bevel.Width = p.width;
    bevel.Height = p.height;
    bevel.SetVisible(p.visible);
    controls.push_back(&bevel);
  }
  AlignControls(room, controls);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const TControl& c = *controls[i];
    const RECT& e = placed[i].expected;
    EXPECT_EQ((std::vector<int>{c.Left, c.Top, c.Left + c.Width, c.Top + c.Height}),
              (std::vector<int>{e.left, e.top, e.right, e.bottom}))
        << "control " << i;
  }
}

}  // namespace
