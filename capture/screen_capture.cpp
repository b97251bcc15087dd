#include "capture/screen_capture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The screen is read in bands through a small 32-bit bitmap, the screen's own
// format, whose pixels are then packed into the 24-bit image here: the system's
// own conversion of a whole screen to 24 bits is the slowest part of a grab.
constexpr int kBandRows = 256;

struct Band {
  BitmapHandle bitmap;
  const std::uint32_t* pixels = nullptr;  // top-down rows of 0x00RRGGBB
};

Band MakeBand(int width, int rows) {
  BITMAPINFO info = TopDown32Info(width, rows);
  void* bits = nullptr;
  Band band;
  band.bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  band.pixels = static_cast<const std::uint32_t*>(bits);
  return band;
}

// Four pixels at a time as three 32-bit words (little-endian, as every Windows
// machine is): a third of the stores of a byte at a time.
void PackRow(const std::uint32_t* from, std::uint8_t* to, int width) {
  int column = 0;
  for (; column + 4 <= width; column += 4, from += 4, to += 12) {
    const std::uint32_t a = from[0] & 0xFFFFFF, b = from[1] & 0xFFFFFF, c = from[2] & 0xFFFFFF;
    const std::uint32_t d = from[3] & 0xFFFFFF;
    const std::uint32_t words[3] = {a | b << 24, b >> 8 | c << 16, c >> 16 | d << 8};
    std::memcpy(to, words, sizeof words);
  }
  for (; column < width; ++column, ++from, to += 3) {
    to[0] = static_cast<std::uint8_t>(*from);
    to[1] = static_cast<std::uint8_t>(*from >> 8);
    to[2] = static_cast<std::uint8_t>(*from >> 16);
  }
}

}  // namespace

int CaptureBandRows(int height) { return std::min(height, kBandRows); }

std::unique_ptr<TBitmap> CaptureScreenRect(int x, int y, int width, int height) {
  HWND desktop = GetDesktopWindow();
  WindowDc screen(desktop);
  try {
    auto image = std::make_unique<TBitmap>();
    image->SetSize(width, height, TBitmap::Contents::kUnfilled);  // every pixel comes from the screen
    if (image->Empty() || !screen) return nullptr;
    const int bandRows = CaptureBandRows(height);
    Band band = MakeBand(width, bandRows);
    MemoryDc dc(CreateCompatibleDC(screen.Get()));
    if (!band.bitmap || !band.pixels || !dc) return nullptr;
    SelectionGuard selected(dc.Get(), band.bitmap.Get());
    std::uint8_t* const bits = image->Bits();
    const std::uint32_t rowBytes = image->RowBytes();
    for (int top = 0; top < height; top += bandRows) {
      const int rows = std::min(bandRows, height - top);
      if (!BitBlt(dc.Get(), 0, 0, width, rows, screen.Get(), x, y + top, SRCCOPY)) return nullptr;
      GdiFlush();
      for (int row = 0; row < rows; ++row) {
        // The image's rows run bottom-up; the padding of each is zeroed, as the
        // unfilled image promises nothing of it.
        std::uint8_t* to = bits + static_cast<std::size_t>(height - 1 - (top + row)) * rowBytes;
        PackRow(band.pixels + static_cast<std::size_t>(row) * width, to, width);
        std::memset(to + 3 * static_cast<std::size_t>(width), 0, rowBytes - 3 * static_cast<std::size_t>(width));
      }
    }
    return image;
  } catch (...) {
    return nullptr;  // a failed grab is not reported
  }
}
