#include "capture/pixel_pack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Every width up to past three whole groups of four, and a screen's: each pixel's
// blue, green and red in place, the unused byte dropped, and not one byte written
// past the row (the padding after it belongs to the image).
TEST(PackRowTo24Bits, KeepsEachPixelsColoursInOrderAndWritesNothingPastTheRow) {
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
    for (std::size_t i = 3 * pixels; i < target.size(); ++i) EXPECT_EQ(target[i], guard) << "byte " << i;
  }
}

}  // namespace
