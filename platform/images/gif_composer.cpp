#include "platform/images/gif_composer.h"

#include <algorithm>
#include <cstring>

#include "platform/base/error.h"

namespace {

constexpr int kBytesPerPixel = 4;

struct Rectangle {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The frame's rectangle cut to the screen; the decoder never gives one outside
// it, but a caller may build a frame by hand.
Rectangle VisiblePart(const GifFrame& frame, int width, int height) {
  const auto cut = [](std::int64_t value, int low, int high) {
    return static_cast<int>(std::clamp<std::int64_t>(value, low, high));
  };
  Rectangle r;
  r.left = cut(frame.left, 0, width);
  r.top = cut(frame.top, 0, height);
  r.right = cut(std::int64_t{frame.left} + std::max(frame.width, 0), r.left, width);
  r.bottom = cut(std::int64_t{frame.top} + std::max(frame.height, 0), r.top, height);
  return r;
}

void ClearRectangle(std::vector<std::uint8_t>& canvas, int width, const Rectangle& r) {
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint8_t* row = canvas.data() + (static_cast<std::size_t>(y) * width + r.left) * kBytesPerPixel;
    std::memset(row, 0, static_cast<std::size_t>(r.right - r.left) * kBytesPerPixel);
  }
}

void DrawFrame(std::vector<std::uint8_t>& canvas, int width, const Rectangle& r, const GifFrame& frame,
               const std::vector<GifColour>& table) {
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const std::size_t source = static_cast<std::size_t>(y - frame.top) * frame.width + (x - frame.left);
      if (source >= frame.pixels.size()) return;
      const int index = frame.pixels[source];
      if (frame.has_transparency && index == frame.transparent_index) continue;
      if (static_cast<std::size_t>(index) >= table.size()) continue;
      std::uint8_t* pixel = canvas.data() + (static_cast<std::size_t>(y) * width + x) * kBytesPerPixel;
      pixel[0] = table[index].blue;
      pixel[1] = table[index].green;
      pixel[2] = table[index].red;
      pixel[3] = 255;
    }
  }
}

}  // namespace

ComposedGif ComposeGif(const DecodedGif& gif) {
  ComposedGif composed;
  composed.width = std::max(gif.screen_width, 0);
  composed.height = std::max(gif.screen_height, 0);
  composed.loop_count = gif.loop_count;

  const std::int64_t pixels = std::int64_t{composed.width} * composed.height;
  const std::int64_t canvases = std::max<std::int64_t>(static_cast<std::int64_t>(gif.frames.size()), 1);
  if (pixels > kGifMaxComposedBytes / (kBytesPerPixel * canvases)) throw PlatformError("GIF image is too large");
  const std::int64_t canvas_bytes = pixels * kBytesPerPixel;

  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(canvas_bytes));
  std::vector<std::uint8_t> before;
  composed.frames.reserve(gif.frames.size());
  for (const GifFrame& frame : gif.frames) {
    const Rectangle r = VisiblePart(frame, composed.width, composed.height);
    if (frame.disposal == 3) before = canvas;
    DrawFrame(canvas, composed.width, r, frame, frame.has_local_table ? frame.local_table : gif.global_table);
    composed.frames.push_back({frame.delay, canvas});
    if (frame.disposal == 2) {
      ClearRectangle(canvas, composed.width, r);
    } else if (frame.disposal == 3) {
      canvas.swap(before);
    }
  }
  return composed;
}
