#pragma once
// Encodes small JPEG files for the decoder tests with libjpeg's own compressor, so
// that the tests need no picture files and can pick size, sampling and mode.

#include <cstdint>
#include <vector>

struct JpegSettings {
  int width = 16;
  int height = 16;
  int components = 3;            // 3: YCbCr from RGB; 1: grey
  bool subsample_chroma = true;  // luminance sampled 2 x 2 (4:2:0); false: 4:4:4
  bool progressive = false;
  int quality = 95;
};

// pixels: height rows top-down, width * components bytes each (RGB or grey).
std::vector<std::uint8_t> EncodeJpeg(const JpegSettings& settings, const std::vector<std::uint8_t>& pixels);
