#include "platform/images/resample.h"

#include <algorithm>

namespace {

// Where a target pixel's centre falls in the source, in 1/256 of a source pixel,
// and the two source pixels it lies between with the weight of the second.
struct Tap {
  int first, second, weight;  // weight 0..256 of `second`
};

std::vector<Tap> Taps(int sourceSize, int targetSize) {
  std::vector<Tap> taps(static_cast<std::size_t>(targetSize));
  for (int i = 0; i < targetSize; ++i) {
    // Centre to centre: (i + 0.5) * source / target - 0.5, in fixed point.
    const long long at = ((2LL * i + 1) * sourceSize * 256) / (2LL * targetSize) - 128;
    const long long clamped = std::max(0LL, std::min(at, (sourceSize - 1) * 256LL));
    const int first = static_cast<int>(clamped >> 8);
    taps[static_cast<std::size_t>(i)] = {first, std::min(first + 1, sourceSize - 1),
                                         static_cast<int>(clamped & 255)};
  }
  return taps;
}

}  // namespace

std::vector<std::uint8_t> ResampleBilinear(const PixelRows& source, int width, int height) {
  const int channels = source.channels;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * channels);
  if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0) return out;
  const std::vector<Tap> across = Taps(source.width, width);
  const std::vector<Tap> down = Taps(source.height, height);
  auto row = [&](int y) { return source.bits + static_cast<long long>(y) * source.stride; };
  std::uint8_t* target = out.data();
  for (const Tap& v : down) {
    const std::uint8_t* upper = row(v.first);
    const std::uint8_t* lower = row(v.second);
    for (const Tap& h : across) {
      const std::uint8_t* a = upper + h.first * channels;
      const std::uint8_t* b = upper + h.second * channels;
      const std::uint8_t* c = lower + h.first * channels;
      const std::uint8_t* d = lower + h.second * channels;
      for (int k = 0; k < channels; ++k) {
        const int top = a[k] * (256 - h.weight) + b[k] * h.weight;
        const int bottom = c[k] * (256 - h.weight) + d[k] * h.weight;
        // The same weights for every channel: a blend of premultiplied pixels
        // is premultiplied, its colours no larger than its alpha.
        *target++ = static_cast<std::uint8_t>((top * (256 - v.weight) + bottom * v.weight + (1 << 15)) >> 16);
      }
    }
  }
  return out;
}
