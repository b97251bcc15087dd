#include "capture/screen_capture.h"

#include <dwmapi.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "capture/pixel_pack.h"
#include "platform/win32/handles.h"

namespace {

// Where reads cost what they copy, the screen is read in bands of about this many
// bytes of its own 32-bit format, the first band twice as tall, each into one
// small 32-bit bitmap that stays in the processor's cache, and packed from there
// into the 24-bit image. Wine's X11 driver takes the memory for each read from the C library, whose blocks of this
// size are new pages on every read (each faulted in on first touch) until it has
// freed one larger block, up to half a megabyte: then it keeps them on its heap.
// The taller first band is that block, so every later read reuses the memory of
// the one before. A whole screen read at once, or in bands of megabytes, pays for
// new pages for all of it. Packing the pixels here rather than letting the system
// convert them as it copies (a BitBlt straight into the image) writes each word
// of the image once: at 3840 x 2160 that took 43 ms where the straight copy, its
// pages faulted in the same way, took 48; at 1280 x 1024 it was no slower.
constexpr int kBandBytes = 240 * 1024;

constexpr std::uintptr_t kPageBytes = 4096;

// Faults the new image's pages in on a thread of its own while the screen is
// read. A whole 4K image is some 6,000 new pages, and the packing into them
// would otherwise stop at each one (about 12 ms of a 4K grab); the reads leave
// time enough for the thread to stay ahead. It goes band by band, in the order
// of the reads, and writes only the first byte of each page that begins inside a
// band it has not yet handed on; a band is packed only once the thread is past
// it, so no byte is ever written by both.
class PageToucher {
 public:
  PageToucher(std::uint8_t* bits, std::uint32_t rowBytes, int height, const std::vector<CaptureBand>& bands)
      : bits_(bits), rowBytes_(rowBytes), height_(height), bands_(bands) {
    thread_.Reset(CreateThread(nullptr, 64 * 1024, Run, this, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (!thread_) done_.store(bands_.size());  // no thread: the reads fault the pages in themselves
  }
  ~PageToucher() {
    stop_.store(true);
    if (thread_) WaitForSingleObject(thread_.Get(), INFINITE);
  }
  PageToucher(const PageToucher&) = delete;
  PageToucher& operator=(const PageToucher&) = delete;

  // Returns once band `index` may be packed into the image.
  void WaitPast(std::size_t index) const {
    while (done_.load(std::memory_order_acquire) <= index) SwitchToThread();
  }

 private:
  static DWORD WINAPI Run(void* self) {
    static_cast<PageToucher*>(self)->TouchAll();
    return 0;
  }
  void TouchAll() {
    for (std::size_t i = 0; i < bands_.size() && !stop_.load(std::memory_order_relaxed); ++i) {
      // Rows are stored bottom-up: a band's memory starts at its lowest row.
      const CaptureBand& band = bands_[i];
      const auto begin = reinterpret_cast<std::uintptr_t>(bits_) + std::uintptr_t{rowBytes_} * (height_ - band.top - band.rows);
      const auto end = begin + std::uintptr_t{rowBytes_} * band.rows;
      for (std::uintptr_t page = (begin + kPageBytes - 1) & ~(kPageBytes - 1); page < end; page += kPageBytes) {
        *reinterpret_cast<volatile std::uint8_t*>(page) = 0;
      }
      done_.store(i + 1, std::memory_order_release);
    }
  }

  std::uint8_t* const bits_;
  const std::uint32_t rowBytes_;
  const int height_;
  const std::vector<CaptureBand>& bands_;
  std::atomic<std::size_t> done_{0};
  std::atomic<bool> stop_{false};
  KernelHandle thread_;
};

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

ScreenReads ScreenReadsHere() {
  BOOL composed = FALSE;
  return SUCCEEDED(DwmIsCompositionEnabled(&composed)) && composed ? ScreenReads::kOnce : ScreenReads::kInBands;
}

namespace {

// One read of the screen straight into the image, the system converting each
// pixel as it copies.
bool ReadOnce(HDC screen, int x, int y, TBitmap& image) {
  MemoryDc dc(CreateCompatibleDC(screen));
  if (!dc) return false;
  SelectionGuard selected(dc.Get(), image.Handle());
  const bool read = BitBlt(dc.Get(), 0, 0, image.Width(), image.Height(), screen, x, y, SRCCOPY);
  GdiFlush();
  return read;
}

bool ReadInBands(HDC screen, int x, int y, TBitmap& image) {
  const int width = image.Width(), height = image.Height();
  const std::vector<CaptureBand> bands = CaptureBands(width, height);
  if (bands.empty()) return false;
  const int bandRows = bands.front().rows;  // the tallest
  BITMAPINFO bandInfo = TopDown32Info(width, bandRows);
  void* bandBits = nullptr;
  BitmapHandle band(CreateDIBSection(nullptr, &bandInfo, DIB_RGB_COLORS, &bandBits, nullptr, 0));
  MemoryDc dc(CreateCompatibleDC(screen));
  if (!band || !bandBits || !dc) return false;
  SelectionGuard selected(dc.Get(), band.Get());
  PageToucher toucher(image.Bits(), image.RowBytes(), height, bands);  // ends before the band or the list can go
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const CaptureBand& read = bands[i];
    if (!BitBlt(dc.Get(), 0, 0, width, read.rows, screen, x, y + read.top, SRCCOPY)) return false;
    GdiFlush();
    toucher.WaitPast(i);
    for (int row = 0; row < read.rows; ++row) {
      const auto* source = static_cast<const std::uint32_t*>(bandBits) + static_cast<std::size_t>(row) * width;
      PackRowTo24Bits(source, image.Bits() + static_cast<std::size_t>(height - 1 - read.top - row) * image.RowBytes(), width);
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<TBitmap> CaptureScreenRect(int x, int y, int width, int height) {
  return CaptureScreenRect(x, y, width, height, ScreenReadsHere());
}

std::unique_ptr<TBitmap> CaptureScreenRect(int x, int y, int width, int height, ScreenReads reads) {
  HWND desktop = GetDesktopWindow();
  WindowDc screen(desktop);
  try {
    auto image = std::make_unique<TBitmap>();
    image->SetSize(width, height, TBitmap::Contents::kUnfilled);  // every pixel comes from the screen
    if (image->Empty() || !screen) return nullptr;
    const bool read = reads == ScreenReads::kOnce ? ReadOnce(screen.Get(), x, y, *image) : ReadInBands(screen.Get(), x, y, *image);
    if (!read) return nullptr;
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
