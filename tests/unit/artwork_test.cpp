// The program's own flash animation and shutter sound, read from the source tree,
// against the format facts the flash window and its player rely on.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/images/gif_composer.h"
#include "platform/images/gif_decoder.h"
#include "tests/unit/resource_file.h"

namespace {

std::uint32_t Little(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

TEST(FlashAnimation, HasItsScreenColoursAndLoop) {
  const DecodedGif gif = DecodeGif(ReadResource("flash.gif"));
  EXPECT_EQ(gif.signature, "GIF89a");
  EXPECT_EQ(gif.screen_width, 129);
  EXPECT_EQ(gif.screen_height, 63);
  EXPECT_TRUE(gif.has_global_table);
  ASSERT_EQ(gif.global_table.size(), 64u);
  EXPECT_EQ(gif.colour_resolution, 6);
  EXPECT_FALSE(gif.global_table_sorted);
  EXPECT_EQ(gif.background_index, 62);
  EXPECT_EQ(gif.global_table[62].red, 255);
  EXPECT_EQ(gif.global_table[62].green, 255);
  EXPECT_EQ(gif.global_table[62].blue, 255);
  EXPECT_EQ(gif.pixel_aspect, 0);
  EXPECT_EQ(gif.loop_count, 0);
  EXPECT_FALSE(gif.truncated);
}

TEST(FlashAnimation, HasItsTwentyFramesAsTheFlashWindowTimesThem) {
  struct Expected {
    int left, top, width, height, disposal, delay;
  };
  const Expected expected[20] = {
      {0, 0, 129, 63, 1, 5},  {31, 13, 72, 38, 1, 3}, {13, 5, 105, 53, 2, 3}, {4, 1, 120, 61, 2, 3},
      {4, 1, 120, 61, 2, 20}, {4, 1, 120, 61, 1, 20}, {4, 2, 120, 60, 2, 20}, {4, 2, 120, 60, 2, 20},
      {4, 1, 120, 61, 1, 20}, {6, 1, 118, 60, 1, 20}, {4, 2, 120, 60, 2, 20}, {4, 2, 120, 60, 2, 20},
      {4, 1, 120, 61, 2, 20}, {4, 1, 120, 61, 2, 1},  {4, 1, 120, 61, 2, 1},  {4, 1, 120, 61, 2, 1},
      {4, 1, 120, 61, 2, 1},  {4, 1, 120, 61, 2, 1},  {4, 1, 120, 61, 2, 1},  {4, 1, 120, 61, 1, 1},
  };
  const DecodedGif gif = DecodeGif(ReadResource("flash.gif"));
  ASSERT_EQ(gif.frames.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    const GifFrame& frame = gif.frames[static_cast<std::size_t>(i)];
    EXPECT_EQ(frame.left, expected[i].left);
    EXPECT_EQ(frame.top, expected[i].top);
    EXPECT_EQ(frame.width, expected[i].width);
    EXPECT_EQ(frame.height, expected[i].height);
    EXPECT_TRUE(frame.has_control_extension);
    EXPECT_EQ(frame.disposal, expected[i].disposal);
    EXPECT_EQ(frame.delay, expected[i].delay);
    EXPECT_TRUE(frame.has_transparency);
    EXPECT_EQ(frame.transparent_index, 62);
    EXPECT_FALSE(frame.user_input);
    EXPECT_FALSE(frame.has_local_table);
    EXPECT_FALSE(frame.interlaced);
    EXPECT_EQ(frame.lzw_minimum_code_size, 6);
    for (std::uint8_t index : frame.pixels) ASSERT_LT(index, 64);
  }
}

TEST(FlashAnimation, IsABurstThatGrowsAndFadesWithTheScreenShowingAround) {
  const DecodedGif decoded = DecodeGif(ReadResource("flash.gif"));
  const ComposedGif gif = ComposeGif(decoded);
  ASSERT_EQ(gif.frames.size(), 20u);
  std::vector<int> drawn;
  for (const GifCanvas& canvas : gif.frames) {
    int count = 0;
    bool border_drawn = false;
    for (int y = 0; y < gif.height; ++y) {
      for (int x = 0; x < gif.width; ++x) {
        const bool opaque = canvas.bgra[(static_cast<std::size_t>(y) * gif.width + x) * 4 + 3] != 0;
        count += opaque ? 1 : 0;
        if (opaque && (x < 3 || y < 1 || x >= gif.width - 3 || y >= gif.height - 1)) border_drawn = true;
      }
    }
    EXPECT_FALSE(border_drawn) << "canvas " << drawn.size() + 1;
    EXPECT_LT(count, gif.width * gif.height / 2) << "canvas " << drawn.size() + 1;
    drawn.push_back(count);
  }
  EXPECT_GT(drawn[0], 0);
  for (int i = 1; i < 5; ++i) EXPECT_GT(drawn[i], drawn[i - 1]) << "growing at frame " << i + 1;
  for (int i = 12; i < 20; ++i) EXPECT_LT(drawn[i], drawn[i - 1]) << "fading at frame " << i + 1;
  const int centre = (31 * gif.width + 64) * 4 + 3;
  for (int i = 0; i < 19; ++i) EXPECT_EQ(gif.frames[i].bgra[centre], 255) << "frame " << i + 1;
}

TEST(ShutterSound, IsAnEightBitMonoWaveOf5524Bytes) {
  const std::vector<std::uint8_t> wav = ReadResource("shutter.wav");
  ASSERT_EQ(wav.size(), 5524u);
  const std::string text(wav.begin(), wav.end());
  EXPECT_EQ(text.substr(0, 4), "RIFF");
  EXPECT_EQ(Little(wav, 4, 4), 5516u);  // everything after the RIFF size
  EXPECT_EQ(text.substr(8, 4), "WAVE");
  EXPECT_EQ(text.substr(12, 4), "fmt ");
  EXPECT_EQ(Little(wav, 16, 4), 16u);
  EXPECT_EQ(Little(wav, 20, 2), 1u);      // PCM
  EXPECT_EQ(Little(wav, 22, 2), 1u);      // one channel
  EXPECT_EQ(Little(wav, 24, 4), 11025u);  // samples per second
  EXPECT_EQ(Little(wav, 28, 4), 11025u);  // bytes per second
  EXPECT_EQ(Little(wav, 32, 2), 1u);      // block align
  EXPECT_EQ(Little(wav, 34, 2), 8u);      // bits per sample
  EXPECT_EQ(text.substr(36, 4), "data");
  EXPECT_EQ(Little(wav, 40, 4), 5480u);
}

TEST(ShutterSound, IsTwoClicksBetweenSilences) {
  const std::vector<std::uint8_t> wav = ReadResource("shutter.wav");
  ASSERT_EQ(wav.size(), 5524u);
  const auto loudest = [&](double from, double to) {
    int peak = 0;
    for (std::size_t n = static_cast<std::size_t>(from * 11025); n < static_cast<std::size_t>(to * 11025); ++n)
      peak = std::max(peak, std::abs(wav[44 + n] - 128));
    return peak;
  };
  EXPECT_GT(loudest(0.0, 0.1), 60);  // the blades opening
  EXPECT_LT(loudest(0.1, 0.14), loudest(0.0, 0.1) / 3);
  EXPECT_GT(loudest(0.14, 0.3), 60);  // and closing
  EXPECT_LE(loudest(0.0, 0.005), 2);  // no click from the sound card starting or stopping
  EXPECT_LE(loudest(0.49, 5480.0 / 11025), 2);
}

}  // namespace
