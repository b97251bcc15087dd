#include "capture/screen_capture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The screen is copied straight into the 24-bit image, the system converting
// each pixel as it copies, in bands of about this many bytes of the screen's own
// 32-bit format, the first band twice as tall. Wine's X11 driver takes the memory
// for each read from the C library, whose blocks of this size are new pages on
// every read (each faulted in on first touch) until it has freed one larger
// block, up to half a megabyte: then it keeps them on its heap. The taller first
// band is that block, so every later read reuses the memory of the one before.
// A whole screen read at once, or in bands of megabytes, pays for new pages for
// all of it, and so does the system's conversion of it. On Windows the bands are
// small enough to stay in the processor's cache while they are converted.
constexpr int kBandBytes = 240 * 1024;

}  // namespace

std::vector<CaptureBand> CaptureBands(int width, int height) {
  std::vector<CaptureBand> bands;
  if (width <= 0 || height <= 0) return bands;
  const int rows = std::max(1, kBandBytes / (4 * width));
  for (int top = 0; top < height;) {
    const int taken = std::min(top == 0 ? 2 * rows : rows, height - top);
    bands.push_back({top, taken});
    top += taken;
  }
  return bands;
}

std::unique_ptr<TBitmap> CaptureScreenRect(int x, int y, int width, int height) {
  HWND desktop = GetDesktopWindow();
  WindowDc screen(desktop);
  try {
    auto image = std::make_unique<TBitmap>();
    image->SetSize(width, height, TBitmap::Contents::kUnfilled);  // every pixel comes from the screen
    if (image->Empty() || !screen) return nullptr;
    MemoryDc dc(CreateCompatibleDC(screen.Get()));
    if (!dc) return nullptr;
    {
      SelectionGuard selected(dc.Get(), image->Handle());
      for (const CaptureBand& band : CaptureBands(width, height)) {
        if (!BitBlt(dc.Get(), 0, band.top, width, band.rows, screen.Get(), x, y + band.top, SRCCOPY)) return nullptr;
      }
      GdiFlush();
    }
    // The padding of each row is zeroed, as the unfilled image promises nothing of it.
    const std::size_t pixelBytes = 3 * static_cast<std::size_t>(width);
    const std::size_t padding = image->RowBytes() - pixelBytes;
    if (padding) {
      for (int row = 0; row < height; ++row) std::memset(image->Bits() + row * image->RowBytes() + pixelBytes, 0, padding);
    }
    return image;
  } catch (...) {
    return nullptr;  // a failed grab is not reported
  }
}
