#include "capture/pixel_pack.h"

#include <cstring>

void PackRowTo24Bits(const std::uint32_t* source, std::uint8_t* target, int pixels) {
  int x = 0;
  // Four pixels make three whole words: each word is written once, not byte by
  // byte, which is what keeps the packing at the speed of the memory it fills.
  for (; x + 4 <= pixels; x += 4, target += 12) {
    const std::uint32_t p0 = source[x], p1 = source[x + 1], p2 = source[x + 2], p3 = source[x + 3];
    const std::uint32_t words[3] = {(p0 & 0xFFFFFFu) | p1 << 24, (p1 >> 8 & 0xFFFFu) | p2 << 16, (p2 >> 16 & 0xFFu) | p3 << 8};
    std::memcpy(target, words, sizeof words);
  }
  for (; x < pixels; ++x, target += 3) {
    const std::uint32_t p = source[x];
    target[0] = static_cast<std::uint8_t>(p);
    target[1] = static_cast<std::uint8_t>(p >> 8);
    target[2] = static_cast<std::uint8_t>(p >> 16);
  }
}

void PackRowsTo24Bits(const std::uint32_t* source, int width, int first, int count, std::uint8_t* target,
                      std::uint32_t rowBytes, int height) {
  for (int row = first; row < first + count; ++row) {
    PackRowTo24Bits(source + static_cast<std::size_t>(row) * width,
                    target + static_cast<std::size_t>(height - 1 - row) * rowBytes, width);
  }
}
