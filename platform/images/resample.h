#pragma once
// Pictures enlarged for a scaled display, smoothly: each target pixel blends the
// four source pixels around the point it samples (bilinear), channel by channel.
// Wine's HALFTONE stretching repeats pixels when it enlarges, so the program does
// not leave this to the system. Pure C++, so it is checked natively.

#include <cstdint>
#include <vector>

struct PixelRows {
  const std::uint8_t* bits = nullptr;
  int width = 0, height = 0;
  int channels = 0;  // bytes per pixel, a channel each: 3 for BGR, 4 for premultiplied BGRA
  int stride = 0;    // bytes from one row to the next; negative for rows stored bottom-up
};

// The picture at width x height, in rows of the same channels, top row first,
// with no padding. Premultiplied pixels stay valid: no channel exceeds alpha.
// A size equal to the source's gives the source's pixels unchanged.
std::vector<std::uint8_t> ResampleBilinear(const PixelRows& source, int width, int height);
