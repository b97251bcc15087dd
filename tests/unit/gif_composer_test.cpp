#include "platform/images/gif_composer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/error.h"
#include "tests/unit/gif_test_writer.h"

namespace {

// Global colours R G B W at indices 0..3; the local table has C M Y K.
const std::vector<GifColour> kGlobal = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
const std::vector<GifColour> kLocal = {{0, 255, 255}, {255, 0, 255}, {255, 255, 0}, {0, 0, 0}};
const char kGlobalLetters[] = "RGBW";
const char kLocalLetters[] = "CMYK";

// A canvas as letters, rows joined by '/': '.' is an undrawn pixel (all four bytes
// zero), '?' a colour of neither table or an alpha other than 255.
std::string Picture(const ComposedGif& gif, const GifCanvas& canvas) {
  std::string text;
  for (int y = 0; y < gif.height; ++y) {
    if (y > 0) text += '/';
    for (int x = 0; x < gif.width; ++x) {
      const std::uint8_t* p = canvas.bgra.data() + (static_cast<std::size_t>(y) * gif.width + x) * 4;
      char letter = '?';
      if (p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0) letter = '.';
      for (int i = 0; i < 4 && p[3] == 255; ++i) {
        if (p[2] == kGlobal[i].red && p[1] == kGlobal[i].green && p[0] == kGlobal[i].blue) letter = kGlobalLetters[i];
        if (p[2] == kLocal[i].red && p[1] == kLocal[i].green && p[0] == kLocal[i].blue) letter = kLocalLetters[i];
      }
      text += letter;
    }
  }
  return text;
}

struct Step {
  int left, top;
  const char* rows;  // colour indices as digits, rows joined by '/'
  int disposal;
  int transparent = -1;  // the transparent index, or none
  bool local_table = false;
};

FrameSettings FrameFromRows(const Step& step) {
  FrameSettings frame;
  frame.left = step.left;
  frame.top = step.top;
  int highest = 0;
  for (const char* c = step.rows; *c; ++c) {
    if (*c == '/') {
      ++frame.height;
      continue;
    }
    frame.pixels.push_back(static_cast<std::uint8_t>(*c - '0'));
    highest = std::max(highest, *c - '0');
  }
  ++frame.height;
  frame.width = static_cast<int>(frame.pixels.size()) / frame.height;
  frame.minimum_code_size = highest > 3 ? 3 : 2;
  if (step.local_table) frame.local_table = kLocal;
  return frame;
}

ComposedGif ComposeSteps(const std::vector<Step>& steps, int width = 4, int height = 2) {
  ScreenSettings screen;
  screen.width = width;
  screen.height = height;
  screen.global_table = kGlobal;
  GifWriter writer;
  writer.Screen(screen);
  int delay = 1;
  for (const Step& step : steps) {
    ControlSettings control;
    control.disposal = step.disposal;
    control.delay = delay++;
    control.transparency = step.transparent >= 0;
    control.transparent_index = std::max(step.transparent, 0);
    writer.Control(control).Frame(FrameFromRows(step));
  }
  return ComposeGif(DecodeGif(writer.Trailer().Data()));
}

TEST(GifComposer, FollowsEachDisposalMethod) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> canvases;
  };
  std::vector<Case> cases = {
      {"restore to background clears the frame's rectangle",
       {{0, 0, "0000/0000", 1}, {1, 0, "11/11", 2}, {0, 0, "2", 1}},
       {"RRRR/RRRR", "RGGR/RGGR", "B..R/R..R"}},
      {"restore to background leaves the rows above",
       {{0, 0, "0000/0000", 1}, {1, 1, "11", 2}, {0, 0, "2", 1}},
       {"RRRR/RRRR", "RRRR/RGGR", "BRRR/R..R"}},
      {"restore to background leaves the rows below",
       {{0, 0, "0000/0000", 1}, {1, 0, "11", 2}, {0, 1, "2", 1}},
       {"RRRR/RRRR", "RGGR/RRRR", "R..R/BRRR"}},
      {"restore to background clears under transparent pixels too",
       {{0, 0, "0000/0000", 1}, {1, 0, "13/31", 2, 3}, {0, 1, "2", 1}},
       {"RRRR/RRRR", "RGRR/RRGR", "R..R/B..R"}},
      {"restore previous puts back the canvas from before the frame",
       {{0, 0, "0000/0000", 1}, {1, 0, "11/11", 3}, {3, 1, "2", 1}},
       {"RRRR/RRRR", "RGGR/RGGR", "RRRR/RRRB"}},
      {"restore previous on the first frame leaves a clear screen",
       {{0, 0, "11", 3}, {2, 1, "2", 1}},
       {"GG../....", "..../..B."}},
      {"restore previous twice running",
       {{0, 0, "0000/0000", 1}, {0, 0, "1", 3}, {1, 0, "2", 3}, {2, 0, "3", 1}},
       {"RRRR/RRRR", "GRRR/RRRR", "RBRR/RRRR", "RRWR/RRRR"}},
      {"restore previous after restore to background",
       {{0, 0, "0000/0000", 2}, {1, 1, "1", 3}, {0, 0, "22", 1}},
       {"RRRR/RRRR", "..../.G..", "BB../...."}},
      {"transparent pixels of the first frame stay clear", {{0, 0, "0303/3030", 1, 3}}, {"R.R./.R.R"}},
      {"without transparency every index is drawn", {{0, 0, "0303/3030", 1}}, {"RWRW/WRWR"}},
      {"indices past the colour table are not drawn", {{0, 0, "0456/7123", 1}}, {"R.../.GBW"}},
      {"a local table serves its own frame only",
       {{0, 0, "0123", 1, -1, true}, {0, 1, "0123", 1}},
       {"CMYK/....", "CMYK/RGBW"}},
  };
  // Every method that keeps the frame, the undefined ones included.
  for (int disposal : {0, 1, 4, 5, 6, 7}) {
    cases.push_back({"frame left in place",
                     {{0, 0, "0000/0000", disposal}, {1, 0, "13/31", disposal, 3}, {0, 0, "2", 1}},
                     {"RRRR/RRRR", "RGRR/RRGR", "BGRR/RRGR"}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", disposal " + std::to_string(c.steps[0].disposal));
    const ComposedGif gif = ComposeSteps(c.steps);
    EXPECT_EQ(gif.width, 4);
    EXPECT_EQ(gif.height, 2);
    ASSERT_EQ(gif.frames.size(), c.canvases.size());
    for (std::size_t i = 0; i < c.canvases.size(); ++i) {
      EXPECT_EQ(Picture(gif, gif.frames[i]), c.canvases[i]) << "frame " << i;
      EXPECT_EQ(gif.frames[i].delay, static_cast<int>(i) + 1);
    }
  }
}

TEST(GifComposer, WritesPixelsInDibOrderWithFullOrNoAlpha) {
  ScreenSettings screen;
  screen.width = 2;
  screen.height = 2;
  screen.global_table = {{10, 20, 30}, {40, 50, 60}};
  ControlSettings control;
  control.transparency = true;
  control.transparent_index = 1;
  FrameSettings frame;
  frame.width = 2;
  frame.height = 1;
  frame.pixels = {0, 1};
  const std::vector<std::uint8_t> data = GifWriter().Screen(screen).Control(control).Frame(frame).Trailer().Data();
  const ComposedGif gif = ComposeGif(DecodeGif(data));
  ASSERT_EQ(gif.frames.size(), 1u);
  // Top row first: blue, green, red, alpha; the transparent pixel and the row the
  // frame does not cover are all zero.
  EXPECT_EQ(gif.frames[0].bgra, std::vector<std::uint8_t>({30, 20, 10, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(GifComposer, DrawsAnInterlacedFrameWithItsLocalTableInPlace) {
  const int width = 8, height = 13;
  ScreenSettings screen;
  screen.width = width;
  screen.height = height;
  screen.global_table = kGlobal;
  FrameSettings under;
  under.width = width;
  under.height = height;
  for (int i = 0; i < width * height; ++i) under.pixels.push_back(static_cast<std::uint8_t>(i % 3));
  FrameSettings over;
  over.left = 2;
  over.top = 1;
  over.width = 5;
  over.height = 11;
  over.interlaced = true;
  over.minimum_code_size = 3;
  for (int i = 0; i < 8; ++i) over.local_table.push_back({static_cast<std::uint8_t>(i * 30), 7, 9});
  for (int y = 0; y < over.height; ++y)
    for (int x = 0; x < over.width; ++x) over.pixels.push_back(static_cast<std::uint8_t>((x + 3 * y) % 8));
  ControlSettings leave;
  leave.disposal = 1;
  ControlSettings see_through = leave;
  see_through.transparency = true;
  see_through.transparent_index = 0;
  const ComposedGif gif = ComposeGif(DecodeGif(
      GifWriter().Screen(screen).Control(leave).Frame(under).Control(see_through).Frame(over).Trailer().Data()));
  ASSERT_EQ(gif.frames.size(), 2u);

  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      GifColour expected = kGlobal[static_cast<std::size_t>((y * width + x) % 3)];
      const bool inside = x >= over.left && x < over.left + over.width && y >= over.top && y < over.top + over.height;
      if (inside) {
        const int index = ((x - over.left) + 3 * (y - over.top)) % 8;
        if (index != 0) expected = over.local_table[static_cast<std::size_t>(index)];
      }
      const std::uint8_t* p = gif.frames[1].bgra.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      EXPECT_EQ(p[2], expected.red) << x << "," << y;
      EXPECT_EQ(p[1], expected.green) << x << "," << y;
      EXPECT_EQ(p[0], expected.blue) << x << "," << y;
      EXPECT_EQ(p[3], 255) << x << "," << y;
    }
  }
}

TEST(GifComposer, CarriesTheLoopCountAndTheStoredDelays) {
  ScreenSettings screen;
  screen.width = 1;
  screen.height = 1;
  screen.global_table = kGlobal;
  GifWriter writer;
  writer.Screen(screen).Loop(3);
  for (int delay : {0, 7, 65535}) {
    ControlSettings control;
    control.delay = delay;
    FrameSettings frame;
    frame.width = frame.height = 1;
    frame.pixels = {1};
    writer.Control(control).Frame(frame);
  }
  const ComposedGif gif = ComposeGif(DecodeGif(writer.Trailer().Data()));
  EXPECT_EQ(gif.loop_count, 3);
  ASSERT_EQ(gif.frames.size(), 3u);
  EXPECT_EQ(gif.frames[0].delay, 0);
  EXPECT_EQ(gif.frames[1].delay, 7);
  EXPECT_EQ(gif.frames[2].delay, 65535);
}

TEST(GifComposer, DrawsNothingWithoutAColourTable) {
  ScreenSettings screen;  // no global table, and the frame has none
  FrameSettings frame;
  frame.width = 4;
  frame.height = 2;
  frame.pixels = {0, 1, 2, 3, 3, 2, 1, 0};
  const ComposedGif gif = ComposeGif(DecodeGif(GifWriter().Screen(screen).Frame(frame).Trailer().Data()));
  EXPECT_EQ(Picture(gif, gif.frames[0]), "..../....");
}

TEST(GifComposer, CutsHandMadeFramesToTheScreen) {
  // The decoder never gives such frames, but the composer must not write past its canvas.
  DecodedGif decoded;
  decoded.screen_width = 3;
  decoded.screen_height = 2;
  decoded.global_table = kGlobal;
  GifFrame off_the_corner;
  off_the_corner.left = -1;
  off_the_corner.top = -1;
  off_the_corner.width = 3;
  off_the_corner.height = 3;
  off_the_corner.pixels = {0, 0, 0, 0, 1, 2, 0, 3, 1};
  GifFrame past_the_edge;
  past_the_edge.left = 2;
  past_the_edge.top = 1;
  past_the_edge.width = 5;
  past_the_edge.height = 4;
  past_the_edge.pixels = std::vector<std::uint8_t>(20, 2);
  GifFrame short_of_pixels;
  short_of_pixels.left = 0;
  short_of_pixels.top = 0;
  short_of_pixels.width = 3;
  short_of_pixels.height = 2;
  short_of_pixels.pixels = {3};
  GifFrame no_size;
  no_size.width = -5;
  no_size.height = 2;
  no_size.pixels = {1};
  GifFrame far_away;
  far_away.left = 2147483000;
  far_away.top = 2147483000;
  far_away.width = 2147483000;
  far_away.height = 1;
  far_away.pixels = {1};
  decoded.frames = {off_the_corner, past_the_edge, short_of_pixels, no_size, far_away};
  const ComposedGif gif = ComposeGif(decoded);
  ASSERT_EQ(gif.frames.size(), 5u);
  EXPECT_EQ(Picture(gif, gif.frames[0]), "GB./WG.");
  EXPECT_EQ(Picture(gif, gif.frames[1]), "GB./WGB");
  EXPECT_EQ(Picture(gif, gif.frames[2]), "WB./WGB");
  EXPECT_EQ(Picture(gif, gif.frames[3]), "WB./WGB");
  EXPECT_EQ(Picture(gif, gif.frames[4]), "WB./WGB");
}

TEST(GifComposer, RefusesCanvasesPastItsLimit) {
  DecodedGif decoded;
  decoded.screen_width = 4096;
  decoded.screen_height = 4096;  // 64 MB a canvas: five are past the limit
  GifFrame dot;
  dot.width = dot.height = 1;
  dot.pixels = {0};
  decoded.frames.assign(5, dot);
  EXPECT_THROW(ComposeGif(decoded), PlatformError);
  decoded.screen_width = decoded.screen_height = 65535;
  decoded.frames.clear();
  EXPECT_THROW(ComposeGif(decoded), PlatformError);
}

}  // namespace
