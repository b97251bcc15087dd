#include "capture/screen_capture.h"

#include <dwmapi.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

#include "capture/pixel_pack.h"
#include "platform/win32/handles.h"

ScreenReads ScreenReadsHere() {
  BOOL composed = FALSE;
  return SUCCEEDED(DwmIsCompositionEnabled(&composed)) && composed ? ScreenReads::kOnce : ScreenReads::kPacked;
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

constexpr std::uintptr_t kPageBytes = 4096;

// A copy of the screen smaller than this is read and packed by the grabbing
// thread alone (the flash notice's patch): handing a part to a second thread
// would cost more than it saves.
constexpr std::size_t kHelpedBytes = 1024 * 1024;

// Faults in every page that begins in the block. The system may be copying the
// screen into the same pages meanwhile: an interlocked "or" of zero writes each
// word back as it is in one indivisible step, so no byte of the copy is lost.
void FaultIn(void* block, std::size_t bytes) {
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  for (std::uintptr_t page = (begin + kPageBytes - 1) & ~(kPageBytes - 1); page < begin + bytes; page += kPageBytes) {
    InterlockedOr(reinterpret_cast<volatile LONG*>(page), 0);
  }
}

// A new image of this size; false when there is none. It is made on the helper
// thread, where no error may leave the thread.
bool MakeImage(TBitmap& image, int width, int height) noexcept {
  try {
    image.SetSize(width, height, TBitmap::Contents::kUnfilled);  // every pixel comes from the screen
    return !image.Empty();
  } catch (...) {
    return false;
  }
}

// One read of the screen into a copy in its own 32-bit format, packed from there
// into the image: the system then copies each pixel as it is, and the packing
// writes each word of the image once. Both are new memory, some 14,000 pages at
// 3840 x 2160, and the copy and the packing would stop at each page. So a helper
// faults the copy's pages in while the system reads the screen (Wine's X11
// driver takes most of the read to get the screen from the X server), then makes
// the image and faults its pages in, packs the lower half of the rows while the
// grab packs the upper half, and frees the copy after the grab has returned: the
// last owner of the read frees it. The helper runs on the system's thread pool,
// whose worker stays a few seconds after its work: a thread of its own took 1 to
// 4 ms to start under Wine, most of a 1280 x 1024 read, and began its work late.
struct PackedRead {
  PackedRead(TBitmap& image, int width, int height) : image(image), width(width), height(height) {
    BITMAPINFO info = TopDown32Info(width, height);
    void* bits = nullptr;
    copy.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (copy) copyBits = static_cast<std::uint32_t*>(bits);
  }
  std::size_t CopyBytes() const { return std::size_t{4} * width * height; }
  void Pack(int first, int count) const {
    PackRowsTo24Bits(copyBits, width, first, count, image.Bits(), image.RowBytes(), height);
  }

  TBitmap& image;
  const int width, height;
  BitmapHandle copy;
  std::uint32_t* copyBits = nullptr;
  int helperFirstRow = 0;  // the helper packs the rows from here down
  bool imageMade = false;  // written before `pagesIn`
  bool readOk = false;     // written before `read` is set
  KernelHandle read;       // set once the screen is read, or the read failed
  // The helper is done with the pages (and the image is made, or failed); it
  // has packed its rows. The grab waits for these a fraction of a millisecond
  // if at all (the read takes longer), so it only yields its processor
  // meanwhile: a system event costs a call to the Wine server for each side.
  std::atomic<bool> pagesIn{false}, packed{false};
};

void WaitUntil(const std::atomic<bool>& flag) {
  while (!flag.load(std::memory_order_acquire)) SwitchToThread();
}

DWORD WINAPI HelpRead(void* parameter) {
  const std::unique_ptr<std::shared_ptr<PackedRead>> owner(static_cast<std::shared_ptr<PackedRead>*>(parameter));
  PackedRead& job = **owner;
  FaultIn(job.copyBits, job.CopyBytes());
  job.imageMade = MakeImage(job.image, job.width, job.height);
  if (job.imageMade) FaultIn(job.image.Bits(), std::size_t{job.image.RowBytes()} * job.height);
  job.pagesIn.store(true, std::memory_order_release);
  WaitForSingleObject(job.read.Get(), INFINITE);
  if (job.readOk && job.imageMade) {
    job.Pack(job.helperFirstRow, job.height - job.helperFirstRow);
    job.packed.store(true, std::memory_order_release);
  }
  return 0;  // the image is not touched after the flags; the copy goes with the owner
}

// The helper of one read, where the copy is large enough and the event is
// there, and the pool takes the work. Until the helper has said that it is done with the image, on every way
// out, the grab does not let the image go.
class ReadHelper {
 public:
  explicit ReadHelper(const std::shared_ptr<PackedRead>& job) : job_(*job) {
    job_.helperFirstRow = job_.height;
    if (job_.CopyBytes() < kHelpedBytes) return;
    job_.read.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!job_.read) return;
    auto owner = std::make_unique<std::shared_ptr<PackedRead>>(job);
    job_.helperFirstRow = job_.height / 2;
    running_ = QueueUserWorkItem(HelpRead, owner.get(), WT_EXECUTELONGFUNCTION);
    if (running_) {
      owner.release();  // the helper's now
    } else {
      job_.helperFirstRow = job_.height;
    }
  }
  ~ReadHelper() {
    if (!running_) return;
    if (!told_) ReadOver(false);
    WaitUntil(job_.pagesIn);
    if (job_.readOk && job_.imageMade) WaitUntil(job_.packed);
  }
  ReadHelper(const ReadHelper&) = delete;
  ReadHelper& operator=(const ReadHelper&) = delete;

  bool Running() const { return running_; }
  void ReadOver(bool ok) {
    told_ = true;
    if (!running_) return;
    job_.readOk = ok;
    SetEvent(job_.read.Get());
  }
  // True once the image is made and its pages are in.
  bool WaitForImage() const {
    WaitUntil(job_.pagesIn);
    return job_.imageMade;
  }

 private:
  PackedRead& job_;
  bool running_ = false;
  bool told_ = false;
};

bool ReadPacked(HDC screen, int x, int y, int width, int height, TBitmap& image) {
  const auto job = std::make_shared<PackedRead>(image, width, height);
  if (!job->copyBits) return false;
  ReadHelper helper(job);
  if (!helper.Running() && !MakeImage(image, width, height)) return false;
  bool read = false;
  {
    MemoryDc dc(CreateCompatibleDC(screen));
    if (dc) {
      SelectionGuard selected(dc.Get(), job->copy.Get());
      read = BitBlt(dc.Get(), 0, 0, width, height, screen, x, y, SRCCOPY);
      GdiFlush();
    }
  }  // the copy is no longer selected: the helper may free it
  helper.ReadOver(read);
  if (!read || (helper.Running() && !helper.WaitForImage())) return false;
  job->Pack(0, job->helperFirstRow);
  return true;  // the helper's rows are in before it lets the image go
}

}  // namespace

std::unique_ptr<TBitmap> CaptureScreenRect(int x, int y, int width, int height) {
  return CaptureScreenRect(x, y, width, height, ScreenReadsHere());
}

std::unique_ptr<TBitmap> CaptureScreenRect(int x, int y, int width, int height, ScreenReads reads) {
  HWND desktop = GetDesktopWindow();
  WindowDc screen(desktop);
  try {
    if (width <= 0 || height <= 0 || !screen) return nullptr;
    auto image = std::make_unique<TBitmap>();
    const bool read = reads == ScreenReads::kOnce
                          ? MakeImage(*image, width, height) && ReadOnce(screen.Get(), x, y, *image)
                          : ReadPacked(screen.Get(), x, y, width, height, *image);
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
