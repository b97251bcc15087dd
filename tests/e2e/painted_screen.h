#pragma once
// What a picture of the painter's screen (painter.cpp) shows, row by row: a
// picture that is one moment of the screen is all red or all blue; one read in
// parts at different moments has rows of both colours.

#include <cstdint>

namespace painted {

struct Rows {
  int red = 0, blue = 0;
  int mixed = 0;  // red and blue in one row
  int other = 0;  // a pixel of neither colour: something else was on the screen
  bool Torn() const { return (red && blue) || mixed; }
};

// pixelAt(x, y) gives the pixel as 0x00RRGGBB, y from the top.
template <class PixelAt>
Rows CountRows(int width, int height, PixelAt pixelAt) {
  Rows rows;
  for (int y = 0; y < height; ++y) {
    bool red = false, blue = false, other = false;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = pixelAt(x, y) & 0xFFFFFFu;
      red |= pixel == 0xFF0000u;
      blue |= pixel == 0x0000FFu;
      other |= pixel != 0xFF0000u && pixel != 0x0000FFu;
    }
    if (other) {
      ++rows.other;
    } else if (red && blue) {
      ++rows.mixed;
    } else if (red) {
      ++rows.red;
    } else {
      ++rows.blue;
    }
  }
  return rows;
}

}  // namespace painted
