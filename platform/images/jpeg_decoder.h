#pragma once
// Decodes a baseline or progressive JFIF file held in memory, with libjpeg, into
// the pixel layout of a 24-bit Windows DIB. Pure C++: the Win32 image control and
// the native tests share it.

#include <cstddef>
#include <cstdint>
#include <vector>

struct DecodedJpeg {
  int width = 0;
  int height = 0;
  std::uint32_t row_bytes = 0;  // width * 3 rounded up to a multiple of four

  // height rows of row_bytes each, bottom-up (the picture's last row first), as
  // a DIB with a positive height stores them. Each pixel is blue, green, red;
  // the padding bytes at the end of a row are zero. A grey-scale picture has
  // blue = green = red.
  std::vector<std::uint8_t> pixels;
};

// Throws PlatformError when the data is not a whole picture: "JPEG error #N: "
// and libjpeg's text for what it found wrong, or "JPEG image is too large" past
// kJpegMaxSide. Anything libjpeg only warns about (above all a file cut short,
// which it would pad with grey) is refused too: the caller gets a whole picture
// or none.
DecodedJpeg DecodeJpeg(const std::uint8_t* data, std::size_t size);
DecodedJpeg DecodeJpeg(const std::vector<std::uint8_t>& data);

// Either side past this is refused before any pixel memory is allocated.
constexpr int kJpegMaxSide = 8192;
