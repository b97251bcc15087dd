#include "platform/images/gif_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/error.h"
#include "tests/unit/gif_test_writer.h"

namespace {

const std::vector<GifColour> kFourColours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

std::vector<std::uint8_t> Pattern(std::size_t count, int colours, unsigned seed) {
  std::vector<std::uint8_t> pixels(count);
  unsigned state = seed;
  for (std::uint8_t& p : pixels) {
    state = state * 1103515245u + 12345u;
    p = static_cast<std::uint8_t>((state >> 16) % static_cast<unsigned>(colours));
  }
  return pixels;
}

FrameSettings WholeFrame(int width, int height, std::vector<std::uint8_t> pixels, int minimum_code_size = 2) {
  FrameSettings frame;
  frame.width = width;
  frame.height = height;
  frame.pixels = std::move(pixels);
  frame.minimum_code_size = minimum_code_size;
  return frame;
}

// One frame covering a screen of the same size.
std::vector<std::uint8_t> OneFrameGif(const FrameSettings& frame) {
  ScreenSettings screen;
  screen.width = frame.left + frame.width;
  screen.height = frame.top + frame.height;
  screen.global_table = kFourColours;
  return GifWriter().Screen(screen).Frame(frame).Trailer().Data();
}

std::string ErrorOf(const std::vector<std::uint8_t>& data) {
  try {
    DecodeGif(data);
  } catch (const PlatformError& error) {
    return error.what();
  }
  return "no error";
}

TEST(GifDecoder, ReadsTheLogicalScreenAsStored) {
  struct Case {
    const char* signature;
    int width, height;
    int table_entries;  // 0: no global table
    int colour_resolution;
    bool sorted;
    int background_index, pixel_aspect;
  };
  const Case cases[] = {
      {"GIF89a", 129, 63, 64, 6, false, 62, 0}, {"GIF87a", 1, 1, 2, 1, true, 1, 49},
      {"GIF89a", 300, 2, 256, 8, false, 255, 255}, {"GIF87a", 7, 3, 0, 3, false, 0, 0},
      {"GIF89a", 4, 4, 8, 4, true, 5, 17},
  };
  for (const Case& c : cases) {
    ScreenSettings screen;
    screen.signature = c.signature;
    screen.width = c.width;
    screen.height = c.height;
    for (int i = 0; i < c.table_entries; ++i)
      screen.global_table.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7});
    screen.colour_resolution = c.colour_resolution;
    screen.sorted = c.sorted;
    screen.background_index = c.background_index;
    screen.pixel_aspect = c.pixel_aspect;
    const std::vector<std::uint8_t> data =
        GifWriter().Screen(screen).Frame(WholeFrame(1, 1, {1})).Trailer().Data();

    const DecodedGif gif = DecodeGif(data);
    SCOPED_TRACE(std::string(c.signature) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(gif.signature, c.signature);
    EXPECT_EQ(gif.screen_width, c.width);
    EXPECT_EQ(gif.screen_height, c.height);
    EXPECT_EQ(gif.has_global_table, c.table_entries > 0);
    ASSERT_EQ(gif.global_table.size(), static_cast<std::size_t>(c.table_entries));
    for (int i = 0; i < c.table_entries; ++i) {
      EXPECT_EQ(gif.global_table[i].red, i);
      EXPECT_EQ(gif.global_table[i].green, 255 - i);
      EXPECT_EQ(gif.global_table[i].blue, 7);
    }
    EXPECT_EQ(gif.colour_resolution, c.colour_resolution);
    EXPECT_EQ(gif.global_table_sorted, c.sorted);
    EXPECT_EQ(gif.background_index, c.background_index);
    EXPECT_EQ(gif.pixel_aspect, c.pixel_aspect);
    EXPECT_FALSE(gif.loop_count.has_value());
    EXPECT_FALSE(gif.truncated);
    EXPECT_EQ(gif.frames.size(), 1u);
  }
}

TEST(GifDecoder, DecodesLzwStreamsOfEveryShape) {
  struct Case {
    const char* name;
    int width, height, minimum_code_size, colours;
    LzwOptions lzw;
  };
  LzwOptions no_clear_at_start;
  no_clear_at_start.clear_first = false;
  LzwOptions full_table_kept;  // the table fills up and stays full: 12-bit codes without a clear
  full_table_kept.clear_when_full = false;
  LzwOptions frequent_clears;
  frequent_clears.clear_every = 5;
  LzwOptions clear_before_every_code;
  clear_before_every_code.clear_every = 1;
  LzwOptions no_end_code;
  no_end_code.end_code = false;
  const Case cases[] = {
      {"one pixel", 1, 1, 2, 4, {}},
      {"two colours, smallest code size", 17, 5, 2, 2, {}},
      {"one colour: long repeats", 40, 40, 2, 1, {}},
      {"noise with 8-bit indices fills the table", 200, 100, 8, 256, {}},
      {"noise with 6-bit indices", 129, 63, 6, 64, {}},
      {"code size 3", 31, 9, 3, 8, {}},
      {"no clear code at the start", 50, 20, 4, 16, no_clear_at_start},
      {"full table kept, noise", 200, 100, 8, 256, full_table_kept},
      {"full table kept, two colours", 300, 200, 2, 2, full_table_kept},
      {"clear codes every few codes", 60, 10, 5, 32, frequent_clears},
      {"a clear before every code", 20, 3, 2, 4, clear_before_every_code},
      {"no end code", 33, 7, 3, 8, no_end_code},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameSettings frame = WholeFrame(c.width, c.height, Pattern(c.width * c.height, c.colours, 7), c.minimum_code_size);
    if (c.colours == 1) frame.pixels.assign(frame.pixels.size(), 3);
    frame.lzw = c.lzw;
    const DecodedGif gif = DecodeGif(OneFrameGif(frame));
    ASSERT_EQ(gif.frames.size(), 1u);
    EXPECT_EQ(gif.frames[0].lzw_minimum_code_size, c.minimum_code_size);
    EXPECT_EQ(gif.frames[0].pixels, frame.pixels);
  }
}

TEST(GifDecoder, DecodesTheRepeatedStringCase) {
  // "aaa" after "a": the second code is the entry being defined (the KwKwK case).
  const std::vector<std::uint8_t> stream = PackCodes({{4, 3}, {1, 3}, {6, 3}, {5, 3}});
  FrameSettings frame = WholeFrame(3, 1, {1, 1, 1});
  frame.own_code_stream = true;
  frame.code_stream = stream;
  EXPECT_EQ(DecodeGif(OneFrameGif(frame)).frames[0].pixels, std::vector<std::uint8_t>({1, 1, 1}));
}

TEST(GifDecoder, PutsInterlacedRowsBackInOrder) {
  // Heights around the pass boundaries: a wrong start or step of any pass shows.
  for (int height = 1; height <= 20; ++height) {
    FrameSettings frame = WholeFrame(3, height, {});
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < 3; ++x) frame.pixels.push_back(static_cast<std::uint8_t>(y));
    frame.minimum_code_size = 5;
    frame.interlaced = true;
    const DecodedGif gif = DecodeGif(OneFrameGif(frame));
    EXPECT_TRUE(gif.frames[0].interlaced);
    EXPECT_EQ(gif.frames[0].pixels, frame.pixels) << "height " << height;
  }
}

TEST(GifDecoder, ReadsTheControlExtensionIntoTheNextFrameOnly) {
  struct Case {
    int disposal, delay;
    bool transparency;
    int transparent_index;
    bool user_input;
  };
  const Case cases[] = {{0, 0, false, 0, false}, {1, 5, true, 62, false}, {2, 3, true, 0, true},
                        {3, 65535, false, 200, false}, {4, 256, true, 255, true}, {7, 1, false, 1, true}};
  for (const Case& c : cases) {
    ControlSettings control;
    control.disposal = c.disposal;
    control.delay = c.delay;
    control.transparency = c.transparency;
    control.transparent_index = c.transparent_index;
    control.user_input = c.user_input;
    ScreenSettings screen;
    screen.global_table = kFourColours;
    const std::vector<std::uint8_t> data = GifWriter()
                                               .Screen(screen)
                                               .Control(control)
                                               .Frame(WholeFrame(2, 1, {0, 1}))
                                               .Frame(WholeFrame(2, 1, {2, 3}))
                                               .Trailer()
                                               .Data();
    const DecodedGif gif = DecodeGif(data);
    SCOPED_TRACE("disposal " + std::to_string(c.disposal));
    ASSERT_EQ(gif.frames.size(), 2u);
    const GifFrame& first = gif.frames[0];
    EXPECT_TRUE(first.has_control_extension);
    EXPECT_EQ(first.disposal, c.disposal);
    EXPECT_EQ(first.delay, c.delay);
    EXPECT_EQ(first.has_transparency, c.transparency);
    EXPECT_EQ(first.transparent_index, c.transparent_index);
    EXPECT_EQ(first.user_input, c.user_input);

    const GifFrame& second = gif.frames[1];
    EXPECT_FALSE(second.has_control_extension);
    EXPECT_EQ(second.disposal, 0);
    EXPECT_EQ(second.delay, 0);
    EXPECT_FALSE(second.has_transparency);
    EXPECT_FALSE(second.user_input);
  }
}

TEST(GifDecoder, APlainTextExtensionUsesUpTheControlExtension) {
  ControlSettings control;
  control.disposal = 2;
  control.delay = 9;
  ScreenSettings screen;
  screen.global_table = kFourColours;
  const std::vector<std::uint8_t> plain_text = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'h', 'i'};
  const DecodedGif gif = DecodeGif(GifWriter()
                                       .Screen(screen)
                                       .Control(control)
                                       .Extension(0x01, plain_text)
                                       .Frame(WholeFrame(1, 1, {0}))
                                       .Trailer()
                                       .Data());
  ASSERT_EQ(gif.frames.size(), 1u);
  EXPECT_FALSE(gif.frames[0].has_control_extension);
  EXPECT_EQ(gif.frames[0].delay, 0);
}

TEST(GifDecoder, ReadsTheLoopCountAndSkipsOtherExtensions) {
  const std::string netscape = "NETSCAPE2.0";
  const auto application = [](const std::string& identifier, std::vector<std::uint8_t> data) {
    // The identifier is its own sub-block; data is already in sub-blocks, terminator included.
    std::vector<std::uint8_t> bytes = {0x21, 0xFF, static_cast<std::uint8_t>(identifier.size())};
    for (char c : identifier) bytes.push_back(static_cast<std::uint8_t>(c));
    for (std::uint8_t b : data) bytes.push_back(b);
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> blocks;
    std::optional<int> loop_count;
  };
  const std::vector<std::uint8_t> comment = {0x21, 0xFE, 3, 'a', 'b', 'c', 2, 'd', 'e', 0};
  const std::vector<std::uint8_t> unknown_label = {0x21, 0x99, 1, 0xAA, 0};
  std::vector<std::uint8_t> loop_then_other = application(netscape, {3, 1, 3, 0, 0});
  const std::vector<std::uint8_t> second_loop = application(netscape, {3, 1, 9, 0, 0});
  loop_then_other.insert(loop_then_other.end(), second_loop.begin(), second_loop.end());
  const Case cases[] = {
      {"none", {}, std::nullopt},
      {"for ever", application(netscape, {3, 1, 0, 0, 0}), 0},
      {"seven", application(netscape, {3, 1, 7, 0, 0}), 7},
      {"largest", application(netscape, {3, 1, 0xFF, 0xFF, 0}), 65535},
      {"the older identifier", application("ANIMEXTS1.0", {3, 1, 4, 0, 0}), 4},
      {"another application", application("XMP DataXMP", {3, 1, 4, 0, 0}), std::nullopt},
      {"buffering sub-block only", application(netscape, {5, 2, 0, 0x10, 0, 0, 0}), std::nullopt},
      {"the first one counts", loop_then_other, 3},
      {"no identifier", {0x21, 0xFF, 0}, std::nullopt},
      {"comment", comment, std::nullopt},
      {"unknown extension", unknown_label, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenSettings screen;
    screen.global_table = kFourColours;
    const DecodedGif gif = DecodeGif(
        GifWriter().Screen(screen).Raw(c.blocks).Frame(WholeFrame(2, 1, {3, 2})).Raw(c.blocks).Trailer().Data());
    EXPECT_EQ(gif.loop_count, c.loop_count);
    ASSERT_EQ(gif.frames.size(), 1u);
    EXPECT_FALSE(gif.truncated);
    EXPECT_EQ(gif.frames[0].pixels, std::vector<std::uint8_t>({3, 2}));
  }
}

TEST(GifDecoder, ReadsEachFramesGeometryAndLocalTable) {
  ScreenSettings screen;
  screen.width = 10;
  screen.height = 8;
  screen.global_table = kFourColours;
  FrameSettings plain = WholeFrame(3, 2, {0, 1, 2, 3, 2, 1});
  plain.left = 7;
  plain.top = 6;
  FrameSettings local = WholeFrame(2, 5, Pattern(10, 8, 3), 3);
  local.left = 1;
  local.top = 2;
  local.interlaced = true;
  local.local_table_sorted = true;
  for (int i = 0; i < 8; ++i) local.local_table.push_back({static_cast<std::uint8_t>(10 * i), 1, 2});
  const DecodedGif gif = DecodeGif(GifWriter().Screen(screen).Frame(plain).Frame(local).Trailer().Data());
  ASSERT_EQ(gif.frames.size(), 2u);

  const GifFrame& a = gif.frames[0];
  EXPECT_EQ(a.left, 7);
  EXPECT_EQ(a.top, 6);
  EXPECT_EQ(a.width, 3);
  EXPECT_EQ(a.height, 2);
  EXPECT_FALSE(a.has_local_table);
  EXPECT_TRUE(a.local_table.empty());
  EXPECT_FALSE(a.interlaced);
  EXPECT_EQ(a.pixels, plain.pixels);

  const GifFrame& b = gif.frames[1];
  EXPECT_EQ(b.left, 1);
  EXPECT_EQ(b.top, 2);
  EXPECT_EQ(b.width, 2);
  EXPECT_EQ(b.height, 5);
  EXPECT_TRUE(b.has_local_table);
  EXPECT_TRUE(b.local_table_sorted);
  ASSERT_EQ(b.local_table.size(), 8u);
  EXPECT_EQ(b.local_table[7].red, 70);
  EXPECT_TRUE(b.interlaced);
  EXPECT_EQ(b.lzw_minimum_code_size, 3);
  EXPECT_EQ(b.pixels, local.pixels);
}

// A small file with most kinds of block, for the damage tests.
GifWriter SampleFile() {
  ScreenSettings screen;
  screen.width = 6;
  screen.height = 5;
  screen.global_table = kFourColours;
  GifWriter writer;
  writer.Screen(screen).Loop(0).Comment("flash");
  ControlSettings control;
  control.disposal = 1;
  control.delay = 5;
  control.transparency = true;
  control.transparent_index = 3;
  writer.Control(control).Frame(WholeFrame(6, 5, Pattern(30, 4, 1)));
  FrameSettings local = WholeFrame(4, 3, Pattern(12, 8, 2), 3);
  local.left = 1;
  local.top = 1;
  local.interlaced = true;
  for (int i = 0; i < 8; ++i) local.local_table.push_back({static_cast<std::uint8_t>(i), 0, 0});
  control.disposal = 2;
  writer.Control(control).Frame(local);
  control.disposal = 3;
  FrameSettings last = WholeFrame(2, 2, {3, 0, 1, 2});
  last.left = 4;
  last.top = 3;
  writer.Control(control).Frame(last).Trailer();
  return writer;
}

TEST(GifDecoder, KeepsTheWholeFramesOfEveryTruncatedFile) {
  const GifWriter sample = SampleFile();
  const std::vector<std::uint8_t>& full = sample.Data();
  const DecodedGif whole = DecodeGif(full);
  ASSERT_EQ(whole.frames.size(), 3u);
  ASSERT_FALSE(whole.truncated);

  for (std::size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(full.size()));
    const std::vector<std::uint8_t> part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    std::size_t expected_frames = 0;
    for (std::size_t end : sample.FrameEnds()) expected_frames += end <= cut ? 1 : 0;
    if (expected_frames == 0) {
      EXPECT_EQ(ErrorOf(part), "Invalid GIF image");
      continue;
    }
    const DecodedGif gif = DecodeGif(part);
    EXPECT_TRUE(gif.truncated);
    ASSERT_EQ(gif.frames.size(), expected_frames);
    for (std::size_t i = 0; i < expected_frames; ++i) {
      EXPECT_EQ(gif.frames[i].pixels, whole.frames[i].pixels);
      EXPECT_EQ(gif.frames[i].disposal, whole.frames[i].disposal);
    }
  }
}

TEST(GifDecoder, SurvivesEveryDamagedByte) {
  const std::vector<std::uint8_t> full = SampleFile().Data();
  for (std::size_t at = 0; at < full.size(); ++at) {
    for (std::uint8_t flip : {0x01, 0x10, 0xFF}) {
      std::vector<std::uint8_t> damaged = full;
      damaged[at] ^= flip;
      try {
        const DecodedGif gif = DecodeGif(damaged);
        ASSERT_FALSE(gif.frames.empty());
        for (const GifFrame& frame : gif.frames) {
          EXPECT_EQ(frame.pixels.size(), static_cast<std::size_t>(frame.width) * frame.height) << at;
          EXPECT_LE(frame.left + frame.width, gif.screen_width) << at;
          EXPECT_LE(frame.top + frame.height, gif.screen_height) << at;
        }
      } catch (const PlatformError&) {
      }
    }
  }
}

TEST(GifDecoder, RejectsBadCodeStreams) {
  struct Case {
    const char* name;
    // A 2x1 frame, code size 2: clear 4, end 5. But for the bad code, each stream
    // would fill the frame, so only that code can make it fail.
    std::vector<std::pair<int, int>> codes;
  };
  const Case cases[] = {
      {"first code after a clear is not an index", {{4, 3}, {6, 3}, {1, 3}, {1, 3}, {5, 3}}},
      {"first code with no clear is not an index", {{7, 3}, {1, 3}, {1, 3}, {5, 3}}},
      {"code past the next entry", {{4, 3}, {1, 3}, {7, 3}, {1, 3}, {5, 3}}},
      {"end code before the frame is full", {{4, 3}, {1, 3}, {5, 3}}},
      {"only a clear code", {{4, 3}}},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameSettings frame = WholeFrame(2, 1, {1, 1});
    frame.own_code_stream = true;
    frame.code_stream = PackCodes(c.codes);
    EXPECT_EQ(ErrorOf(OneFrameGif(frame)), "Invalid GIF image");
  }
}

TEST(GifDecoder, IgnoresCodesAfterTheFrameIsFull) {
  FrameSettings frame = WholeFrame(2, 1, {1, 2});
  frame.own_code_stream = true;
  // Whatever follows the second index, even an undefined code, is past the frame.
  frame.code_stream = PackCodes({{4, 3}, {1, 3}, {2, 3}, {7, 3}, {3, 3}, {5, 3}});
  EXPECT_EQ(DecodeGif(OneFrameGif(frame)).frames[0].pixels, std::vector<std::uint8_t>({1, 2}));
}

TEST(GifDecoder, RejectsBadMinimumCodeSizes) {
  for (int size : {0, 1, 9, 12, 255}) {
    FrameSettings frame = WholeFrame(2, 1, {1, 1});
    frame.minimum_code_size = size;
    frame.own_code_stream = true;
    frame.code_stream = {0, 0, 0, 0};
    EXPECT_EQ(ErrorOf(OneFrameGif(frame)), "Invalid GIF image") << "size " << size;
  }
}

TEST(GifDecoder, RejectsFramesOfNoSizeOrOutsideTheScreen) {
  struct Case {
    const char* name;
    int left, top, width, height;
  };
  const Case cases[] = {
      {"no width", 0, 0, 0, 2},          {"no height", 0, 0, 2, 0},
      {"past the right edge", 3, 0, 2, 1}, {"past the bottom edge", 0, 2, 1, 1},
      {"far outside", 65535, 65535, 1, 1}, {"wider than any screen", 0, 0, 65535, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenSettings screen;  // 4 x 2
    screen.global_table = kFourColours;
    FrameSettings frame;
    frame.left = c.left;
    frame.top = c.top;
    frame.width = c.width;
    frame.height = c.height;
    frame.own_code_stream = true;
    frame.code_stream = PackCodes({{4, 3}, {1, 3}, {5, 3}});
    EXPECT_EQ(ErrorOf(GifWriter().Screen(screen).Frame(frame).Trailer().Data()), "Invalid GIF image");
    // After a good frame the same damage only ends the file early.
    const DecodedGif gif =
        DecodeGif(GifWriter().Screen(screen).Frame(WholeFrame(1, 1, {2})).Frame(frame).Trailer().Data());
    EXPECT_TRUE(gif.truncated);
    EXPECT_EQ(gif.frames.size(), 1u);
  }
}

TEST(GifDecoder, RejectsWhatIsNotAGifWithFrames) {
  ScreenSettings screen;
  screen.global_table = kFourColours;
  const std::vector<std::uint8_t> header = GifWriter().Screen(screen).Data();
  ScreenSettings other_version = screen;
  other_version.signature = "GIF88a";
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
  };
  const Case cases[] = {
      {"empty", {}},
      {"not a GIF", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13}},
      {"unknown version", GifWriter().Screen(other_version).Frame(WholeFrame(1, 1, {0})).Trailer().Data()},
      {"header only", header},
      {"no frame before the trailer", GifWriter().Screen(screen).Loop(0).Trailer().Data()},
      {"unknown block", GifWriter().Screen(screen).Raw({0x99}).Frame(WholeFrame(1, 1, {0})).Trailer().Data()},
      {"short control extension",
       GifWriter().Screen(screen).Raw({0x21, 0xF9, 3, 0, 0, 0, 0}).Frame(WholeFrame(1, 1, {0})).Trailer().Data()},
      {"colour table cut short", std::vector<std::uint8_t>(header.begin(), header.end() - 1)},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.data), "Invalid GIF image") << c.name;
}

TEST(GifDecoder, GivesTheFramesOfAFileWithoutTrailer) {
  std::vector<std::uint8_t> data = SampleFile().Data();
  data.pop_back();
  const DecodedGif gif = DecodeGif(data);
  EXPECT_TRUE(gif.truncated);
  EXPECT_EQ(gif.frames.size(), 3u);
  EXPECT_EQ(gif.loop_count, 0);
}

TEST(GifDecoder, EndsAtABadBlockAfterAFrame) {
  ScreenSettings screen;
  screen.global_table = kFourColours;
  for (std::uint8_t introducer : {0x00, 0x2B, 0xFF}) {
    const DecodedGif gif = DecodeGif(GifWriter()
                                         .Screen(screen)
                                         .Frame(WholeFrame(1, 1, {2}))
                                         .Raw({introducer})
                                         .Frame(WholeFrame(1, 1, {3}))
                                         .Trailer()
                                         .Data());
    EXPECT_TRUE(gif.truncated) << int{introducer};
    ASSERT_EQ(gif.frames.size(), 1u);
    EXPECT_EQ(gif.frames[0].pixels, std::vector<std::uint8_t>({2}));
  }
}

TEST(GifDecoder, RefusesAScreenPastItsLimit) {
  ScreenSettings screen;
  screen.width = 65535;
  screen.height = 65535;
  EXPECT_EQ(ErrorOf(GifWriter().Screen(screen).Frame(WholeFrame(1, 1, {0})).Trailer().Data()),
            "GIF image is too large");
  screen.width = 4097;  // just past 4096 x 4096
  screen.height = 4096;
  EXPECT_EQ(ErrorOf(GifWriter().Screen(screen).Frame(WholeFrame(1, 1, {0})).Trailer().Data()),
            "GIF image is too large");
}

TEST(GifDecoder, StopsOnceTheFramesTogetherPassTheirLimit) {
  // Each frame is a whole 4096 x 4096 screen; four of them are exactly the limit.
  ScreenSettings screen;
  screen.width = 4096;
  screen.height = 4096;
  GifWriter writer;
  writer.Screen(screen);
  const FrameSettings frame = WholeFrame(4096, 4096, std::vector<std::uint8_t>(4096 * 4096, 1));
  GifWriter one;
  one.Frame(frame);
  for (int i = 0; i < 5; ++i) writer.Raw(one.Data());
  const DecodedGif gif = DecodeGif(writer.Trailer().Data());
  EXPECT_TRUE(gif.truncated);
  EXPECT_EQ(gif.frames.size(), 4u);
  EXPECT_EQ(ErrorOf(GifWriter().Screen(screen).Raw(one.Data()).Trailer().Data()), "no error");
}

}  // namespace
