// The program's own flash animation, shutter sound and icon, read from the
// source tree, against the format facts the flash window, its player and the
// tray rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/images/gif_composer.h"
#include "platform/images/gif_decoder.h"
#include "tests/unit/icon_picture.h"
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

// The icon's pictures: the 16-colour one, and one in true colour for each size
// the tray and the title bars ask for at 96 to 192 dpi, and the installer's 48.
struct IconSize {
  int size, colours, bits;
};
constexpr IconSize kIconSizes[] = {{16, 16, 4}, {16, 0, 32}, {20, 0, 32}, {24, 0, 32},
                                   {32, 0, 32}, {40, 0, 32}, {48, 0, 32}};

TEST(ProgramIcon, HoldsTheSixteenColourPictureAndATrueColourOneForEachSize) {
  const std::vector<icon_picture::Entry> entries = icon_picture::ReadIcoFile(ReadResource("fotoscatto.ico"));
  ASSERT_EQ(entries.size(), std::size(kIconSizes));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const icon_picture::Entry& entry = entries[i];
    SCOPED_TRACE(std::to_string(entry.width) + " px, " + std::to_string(entry.bits) + " bits");
    EXPECT_EQ(entry.width, kIconSizes[i].size);
    EXPECT_EQ(entry.height, kIconSizes[i].size);
    EXPECT_EQ(entry.colours, kIconSizes[i].colours);
    EXPECT_EQ(entry.bits, kIconSizes[i].bits);
    const icon_picture::Picture picture = icon_picture::ReadDib(entry.image);
    ASSERT_EQ(picture.error, "");
    EXPECT_EQ(picture.width, entry.width);
    EXPECT_EQ(picture.height, entry.height);
    EXPECT_EQ(picture.bits, entry.bits);
    EXPECT_TRUE(icon_picture::Opaque(picture, entry.width / 2, entry.height / 2));
    EXPECT_FALSE(icon_picture::Opaque(picture, 0, entry.height - 1)) << "a corner shows the taskbar";
    if (entry.bits == 32) {
      // Whatever draws the icon by its mask alone sees the shape its alpha gives.
      const std::size_t mask_at = 40 + 4u * entry.width * entry.height;
      const std::size_t stride = (entry.width + 31) / 32 * 4;
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
          const bool masked = entry.image[mask_at + (entry.height - 1 - y) * stride + x / 8] & (0x80 >> (x % 8));
          ASSERT_EQ(masked, picture.At(x, y).a == 0) << x << "," << y;
        }
    }
  }
}

TEST(ProgramIcon, SixteenColourPictureHasTheSystemPaletteInItsOrder) {
  const std::vector<icon_picture::Entry> entries = icon_picture::ReadIcoFile(ReadResource("fotoscatto.ico"));
  ASSERT_FALSE(entries.empty());
  ASSERT_EQ(entries[0].bits, 4);
  // black, maroon, green, olive, navy, purple, teal, silver, grey, red, lime,
  // yellow, blue, fuchsia, aqua, white, as (R, G, B)
  const int system[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                             {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                             {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                             {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  const std::vector<std::uint8_t>& dib = entries[0].image;
  ASSERT_GE(dib.size(), 40u + 64u);
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t* entry = &dib[40 + 4 * i];  // B, G, R, 0
    EXPECT_EQ((std::vector<int>{entry[2], entry[1], entry[0]}),
              (std::vector<int>{system[i][0], system[i][1], system[i][2]}))
        << "palette entry " << i;
  }
}

TEST(ProgramIcon, EdgeOfEachTrueColourPictureStandsOutOnALightAndOnADarkTaskbar) {
  struct Taskbar {
    const char* name;
    icon_picture::Rgba colour;
  };
  const Taskbar taskbars[] = {{"light, #F3F3F3", {243, 243, 243, 255}}, {"dark, #202020", {32, 32, 32, 255}}};
  const std::vector<icon_picture::Entry> entries = icon_picture::ReadIcoFile(ReadResource("fotoscatto.ico"));
  ASSERT_EQ(entries.size(), std::size(kIconSizes));
  for (const icon_picture::Entry& entry : entries) {
    if (entry.bits != 32) continue;
    const icon_picture::Picture picture = icon_picture::ReadDib(entry.image);
    ASSERT_EQ(picture.error, "");
    EXPECT_GT(icon_picture::EdgeLength(picture), 3 * entry.width) << entry.width << " px: the shape has an edge";
    for (const Taskbar& taskbar : taskbars) {
      const std::vector<std::string> unseen = icon_picture::UnseenEdge(picture, taskbar.colour, 3.0);
      std::string places;
      for (const std::string& place : unseen) places += " " + place;
      EXPECT_TRUE(unseen.empty()) << entry.width << " px on the " << taskbar.name << " taskbar: " << unseen.size()
                                  << " edge pixels under 3:1, at" << places;
    }
  }
}

enum class Hue { kClear, kGrey, kBlue, kYellow, kOther };

void PrintTo(Hue hue, std::ostream* out) {
  const char* names[] = {"clear", "grey", "blue", "yellow", "another colour"};
  *out << names[static_cast<int>(hue)];
}

Hue HueOf(const icon_picture::Rgba& pixel) {
  if (pixel.a < 128) return Hue::kClear;
  const int high = std::max({pixel.r, pixel.g, pixel.b});
  const int low = std::min({pixel.r, pixel.g, pixel.b});
  if (high - low < 48) return Hue::kGrey;
  if (pixel.b >= 128 && pixel.b - pixel.r >= 64 && pixel.b - pixel.g >= 32) return Hue::kBlue;
  if (pixel.r >= 192 && pixel.g >= 160 && std::min(pixel.r, pixel.g) - pixel.b >= 96) return Hue::kYellow;
  return Hue::kOther;
}

// The largest patch of one hue that is not a grey, as its hue and size.
std::pair<Hue, int> LargestColouredPatch(const icon_picture::Picture& picture) {
  std::vector<bool> seen(picture.pixels.size());
  std::pair<Hue, int> largest{Hue::kClear, 0};
  for (std::size_t start = 0; start < picture.pixels.size(); ++start) {
    const Hue hue = HueOf(picture.pixels[start]);
    if (seen[start] || hue == Hue::kClear || hue == Hue::kGrey) continue;
    std::vector<std::size_t> open{start};
    seen[start] = true;
    int size = 0;
    while (!open.empty()) {
      const std::size_t at = open.back();
      open.pop_back();
      ++size;
      const int x = static_cast<int>(at % picture.width);
      const int y = static_cast<int>(at / picture.width);
      const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& step : steps) {
        const int nx = x + step[0];
        const int ny = y + step[1];
        if (nx < 0 || ny < 0 || nx >= picture.width || ny >= picture.height) continue;
        const std::size_t next = static_cast<std::size_t>(ny) * picture.width + nx;
        if (!seen[next] && HueOf(picture.pixels[next]) == hue) {
          seen[next] = true;
          open.push_back(next);
        }
      }
    }
    if (size > largest.second) largest = {hue, size};
  }
  return largest;
}

TEST(ProgramIcon, LensIsBlueAndTheFlashOnTopYellowInEveryPicture) {
  const std::vector<icon_picture::Entry> entries = icon_picture::ReadIcoFile(ReadResource("fotoscatto.ico"));
  ASSERT_FALSE(entries.empty());
  for (const icon_picture::Entry& entry : entries) {
    SCOPED_TRACE(std::to_string(entry.width) + " px, " + std::to_string(entry.bits) + " bits");
    const icon_picture::Picture picture = icon_picture::ReadDib(entry.image);
    ASSERT_EQ(picture.error, "");
    // The lens is the largest coloured part of the camera.
    const std::pair<Hue, int> lens = LargestColouredPatch(picture);
    EXPECT_EQ(lens.first, Hue::kBlue);
    EXPECT_GE(lens.second, entry.width * entry.width / 16);
    // The flash sits on top: the topmost coloured pixels are its.
    int yellow = 0;
    int other = 0;
    for (int y = 0; y < picture.height && yellow + other == 0; ++y)
      for (int x = 0; x < picture.width; ++x) {
        const Hue hue = HueOf(picture.At(x, y));
        yellow += hue == Hue::kYellow;
        other += hue != Hue::kYellow && hue != Hue::kGrey && hue != Hue::kClear;
      }
    EXPECT_GE(yellow, 2);
    EXPECT_EQ(other, 0);
  }
}

}  // namespace
