#include "platform/images/resample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

PixelRows TopDown(const std::vector<std::uint8_t>& bits, int width, int height, int channels) {
  return {bits.data(), width, height, channels, width * channels};
}

// A picture shown at its own size must come out as it is, whichever way its rows
// are stored.
TEST(ResampleBilinear, AtItsOwnSizeGivesThePictureUnchangedTopRowFirst) {
  std::vector<std::uint8_t> bits(5 * 3 * 4);
  for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<std::uint8_t>(i * 37 + 11);
  EXPECT_EQ(ResampleBilinear(TopDown(bits, 5, 3, 4), 5, 3), bits);

  // The same rows stored bottom-up, each padded to a multiple of four bytes.
  const int stride = 16;  // 5 * 3 = 15 bytes of pixels
  std::vector<std::uint8_t> bottomUp(3 * stride, 0xEE);
  std::vector<std::uint8_t> expected;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 15; ++x) {
      const auto value = static_cast<std::uint8_t>(y * 40 + x);
      bottomUp[static_cast<std::size_t>(2 - y) * stride + x] = value;
      expected.push_back(value);
    }
  }
  const PixelRows rows = {bottomUp.data() + 2 * stride, 5, 3, 3, -stride};
  EXPECT_EQ(ResampleBilinear(rows, 5, 3), expected);
}

// Catches pixels repeated instead of blended (what Wine's HALFTONE does when it
// enlarges), and edges that wrap or run past the picture.
TEST(ResampleBilinear, ATwiceAsLargePictureBlendsNeighboursAndKeepsItsEdges) {
  const std::vector<std::uint8_t> bits = {0, 255};  // one channel, black then white
  EXPECT_EQ(ResampleBilinear(TopDown(bits, 2, 1, 1), 4, 1), (std::vector<std::uint8_t>{0, 64, 191, 255}));
  const std::vector<std::uint8_t> column = {0, 255};
  EXPECT_EQ(ResampleBilinear(TopDown(column, 1, 2, 1), 1, 4), (std::vector<std::uint8_t>{0, 64, 191, 255}));
  // One colour stays that colour at any size.
  const std::vector<std::uint8_t> flat(3 * 3 * 3, 77);
  for (int size : {3, 4, 5, 8, 13}) {
    for (std::uint8_t value : ResampleBilinear(TopDown(flat, 3, 3, 3), size, size)) ASSERT_EQ(value, 77) << size;
  }
}

// The flash animation's frames are premultiplied: a colour above its alpha would
// come out brighter than white where the frame is partly transparent.
TEST(ResampleBilinear, PremultipliedPixelsStayPremultipliedAtEveryScale) {
  std::vector<std::uint8_t> bits;
  std::uint32_t seed = 7;
  for (int i = 0; i < 129 * 63; ++i) {
    seed = seed * 1103515245u + 12345u;
    const bool drawn = (seed >> 16) & 1;
    const auto alpha = static_cast<std::uint8_t>(drawn ? 255 : 0);
    for (int c = 0; c < 3; ++c) bits.push_back(drawn ? static_cast<std::uint8_t>(seed >> (8 * c)) : 0);
    bits.push_back(alpha);
  }
  for (int dpi : {120, 144, 192}) {
    const int width = 129 * dpi / 96, height = 63 * dpi / 96;
    const std::vector<std::uint8_t> out = ResampleBilinear(TopDown(bits, 129, 63, 4), width, height);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(width) * height * 4);
    int above = 0, soft = 0;
    for (std::size_t i = 0; i < out.size(); i += 4) {
      for (int c = 0; c < 3; ++c) above += out[i + c] > out[i + 3];
      soft += out[i + 3] != 0 && out[i + 3] != 255;
    }
    EXPECT_EQ(above, 0) << dpi << " dpi";
    EXPECT_GT(soft, 0) << dpi << " dpi: the edges are blended";
  }
}

}  // namespace
