#include "capture/pixel_pack.h"

#include <cstddef>

namespace {

std::uint32_t Load(const std::uint32_t* pixel) { return __atomic_load_n(pixel, __ATOMIC_RELAXED); }

void Store(std::uint8_t* target, std::uint32_t word) {
  __atomic_store_n(reinterpret_cast<std::uint32_t*>(target), word, __ATOMIC_RELAXED);
}

// Four pixels make three whole words. Writing each word once, not byte by byte,
// is what keeps the packing at the speed of the memory it fills.
struct Group {
  Group(std::uint32_t p0, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3)
      : w0((p0 & 0xFFFFFFu) | p1 << 24), w1((p1 >> 8 & 0xFFFFu) | p2 << 16), w2((p2 >> 16 & 0xFFu) | p3 << 8) {}
  std::uint32_t w0, w1, w2;
};

}  // namespace

void PackRowTo24Bits(const std::uint32_t* source, std::uint8_t* target, int pixels) {
  int x = 0;
  for (; x + 4 <= pixels; x += 4, target += 12) {
    const Group group(Load(source + x), Load(source + x + 1), Load(source + x + 2), Load(source + x + 3));
    Store(target, group.w0);
    Store(target + 4, group.w1);
    Store(target + 8, group.w2);
  }
  // The last one to three pixels, as a group whose missing pixels are zero: one
  // word for each pixel left, the last with the row's padding in it.
  const int left = pixels - x;
  if (left == 0) return;
  const Group group(Load(source + x), left > 1 ? Load(source + x + 1) : 0, left > 2 ? Load(source + x + 2) : 0, 0);
  Store(target, group.w0);
  if (left > 1) Store(target + 4, group.w1);
  if (left > 2) Store(target + 8, group.w2);
}

void PackRowsTo24Bits(const std::uint32_t* source, int width, int first, int count, std::uint8_t* target,
                      std::uint32_t rowBytes, int height) {
  for (int row = first; row < first + count; ++row) {
    PackRowTo24Bits(source + static_cast<std::size_t>(row) * width,
                    target + static_cast<std::size_t>(height - 1 - row) * rowBytes, width);
  }
}
