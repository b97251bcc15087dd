#pragma once
// Turns decoded GIF frames into whole logical-screen pictures, one per frame, as
// the frames' disposal methods say, so that a player only has to draw them in turn.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/images/gif_decoder.h"

struct GifCanvas {
  int delay = 0;  // hundredths of a second, as stored (0 too)
  // width * height pixels, rows top to bottom, four bytes each: blue, green, red,
  // alpha, the layout of a 32-bit top-down DIB. Alpha is 255 where a frame drew a
  // colour and 0 elsewhere; undrawn pixels are all zero, so the rows are valid
  // premultiplied alpha for AlphaBlend as they are.
  std::vector<std::uint8_t> bgra;
};

struct ComposedGif {
  int width = 0;
  int height = 0;
  std::optional<int> loop_count;
  std::vector<GifCanvas> frames;  // one per decoded frame, in order
};

// Frame i's canvas is what shows while frame i is on screen: the first frame is
// drawn on a clear screen (so is the first of every loop), then each frame's
// disposal acts before the next one is drawn: 0, 1 and 4..7 leave the frame,
// 2 clears its rectangle, 3 puts back what was there before it. Transparent
// pixels and indices past the end of the colour table are not drawn.
// Throws PlatformError("GIF image is too large") beyond kGifMaxComposedBytes.
ComposedGif ComposeGif(const DecodedGif& gif);

constexpr std::int64_t kGifMaxComposedBytes = std::int64_t{1} << 28;
