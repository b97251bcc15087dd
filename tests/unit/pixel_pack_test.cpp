#include "capture/pixel_pack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Every width up to past three whole groups of four, and a screen's: each pixel's
// blue, green and red in place, the unused byte dropped, the row's padding to a
// multiple of four bytes zeroed, and not one byte written past it.
TEST(PackRowTo24Bits, KeepsEachPixelsColoursInOrderZeroesThePaddingAndWritesNothingPastIt) {
  std::uint32_t seed = 12345;
  for (int pixels : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 3840}) {
    SCOPED_TRACE(pixels);
    std::vector<std::uint32_t> source(pixels);
    for (std::uint32_t& p : source) p = seed = seed * 1103515245u + 12345u;
    const std::uint8_t guard = 0xA5;
    std::vector<std::uint8_t> target(3 * pixels + 8, guard);
    PackRowTo24Bits(source.data(), target.data(), pixels);
    int wrong = 0;
    for (int x = 0; x < pixels; ++x) {
      for (int channel = 0; channel < 3; ++channel) {
        wrong += target[3 * x + channel] != static_cast<std::uint8_t>(source[x] >> (8 * channel));
      }
    }
    EXPECT_EQ(wrong, 0);
    const std::size_t padded = (3 * pixels + 3) / 4 * 4;
    for (std::size_t i = 3 * pixels; i < padded; ++i) EXPECT_EQ(target[i], 0) << "byte " << i;
    for (std::size_t i = padded; i < target.size(); ++i) EXPECT_EQ(target[i], guard) << "byte " << i;
  }
}

// A part of a picture, as two threads share one: its rows land upside down, in
// place, each with its padding zeroed, and no byte of the other rows is written.
TEST(PackRowsTo24Bits, PutsEachRowOfThePartInItsBottomUpPlaceAndNothingElse) {
  const int width = 5, height = 7;
  const std::uint32_t rowBytes = 16;  // 15 bytes of pixels and one of padding
  std::vector<std::uint32_t> source(width * height);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = 0x00010203u * static_cast<std::uint32_t>(i + 1);
  struct Case {
    int first, count;
  } cases[] = {{0, 7}, {0, 3}, {3, 4}, {6, 1}, {2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << "+" << c.count);
    const std::uint8_t guard = 0x5A;
    std::vector<std::uint8_t> target(rowBytes * height, guard);
    PackRowsTo24Bits(source.data(), width, c.first, c.count, target.data(), rowBytes, height);
    int wrong = 0;
    for (int row = 0; row < height; ++row) {
      const std::uint8_t* stored = target.data() + (height - 1 - row) * rowBytes;
      const bool packed = row >= c.first && row < c.first + c.count;
      for (int x = 0; x < width; ++x) {
        for (int channel = 0; channel < 3; ++channel) {
          const std::uint8_t expected = packed ? static_cast<std::uint8_t>(source[row * width + x] >> (8 * channel)) : guard;
          wrong += stored[3 * x + channel] != expected;
        }
      }
      wrong += stored[rowBytes - 1] != (packed ? 0 : guard);
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
