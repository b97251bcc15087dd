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
// thread alone (the flash notice's patch): a second thread would cost more to
// start than it saves.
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

// One read of the screen into a copy in its own 32-bit format, packed from there
// into the image: the system then copies each pixel as it is, and the packing
// writes each word of the image once. Both are new memory, some 14,000 pages at
// 3840 x 2160, and the copy and the packing would stop at each page. So a helper
// thread faults them in while the system reads the screen (Wine's X11 driver
// takes most of the read to get the screen from the X server), packs the lower
// half of the rows while the grab packs the upper half, and frees the copy after
// the grab has returned: the last owner of the read frees it.
struct PackedRead {
  explicit PackedRead(TBitmap& image)
      : width(image.Width()), height(image.Height()), imageBits(image.Bits()), rowBytes(image.RowBytes()) {
    BITMAPINFO info = TopDown32Info(width, height);
    void* bits = nullptr;
    copy.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (copy) copyBits = static_cast<std::uint32_t*>(bits);
  }
  std::size_t CopyBytes() const { return std::size_t{4} * width * height; }

  const int width, height;
  std::uint8_t* const imageBits;
  const std::uint32_t rowBytes;
  BitmapHandle copy;
  std::uint32_t* copyBits = nullptr;
  int helperFirstRow = 0;  // the helper packs the rows from here down
  bool readOk = false;     // written before `read` is set
  KernelHandle read;       // set once the screen is read, or the read failed
  // The helper is done with the pages; it has packed its rows. The grab waits
  // for these a fraction of a millisecond if at all (the read takes longer than
  // the faulting), so it only yields its processor meanwhile: a system event
  // costs a call to the Wine server for each side.
  std::atomic<bool> pagesIn{false}, packed{false};
};

void WaitUntil(const std::atomic<bool>& flag) {
  while (!flag.load(std::memory_order_acquire)) SwitchToThread();
}

DWORD WINAPI HelpRead(void* parameter) {
  const std::unique_ptr<std::shared_ptr<PackedRead>> owner(static_cast<std::shared_ptr<PackedRead>*>(parameter));
  PackedRead& job = **owner;
  FaultIn(job.copyBits, job.CopyBytes());
  FaultIn(job.imageBits, std::size_t{job.rowBytes} * job.height);
  job.pagesIn.store(true, std::memory_order_release);
  WaitForSingleObject(job.read.Get(), INFINITE);
  if (job.readOk) {
    PackRowsTo24Bits(job.copyBits, job.width, job.helperFirstRow, job.height - job.helperFirstRow, job.imageBits,
                     job.rowBytes, job.height);
    job.packed.store(true, std::memory_order_release);
  }
  return 0;  // the image is not touched after the flags; the copy goes with the owner
}

// The helper of one read, where the copy is large enough and the events are
// there. Until the helper has said that it is done with the image, on every way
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
    thread_.Reset(CreateThread(nullptr, 64 * 1024, HelpRead, owner.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (thread_) {
      owner.release();  // the thread's now
    } else {
      job_.helperFirstRow = job_.height;
    }
  }
  ~ReadHelper() {
    if (!thread_) return;
    if (!told_) ReadOver(false);
    WaitUntil(job_.readOk ? job_.packed : job_.pagesIn);
  }
  ReadHelper(const ReadHelper&) = delete;
  ReadHelper& operator=(const ReadHelper&) = delete;

  void ReadOver(bool ok) {
    told_ = true;
    if (!thread_) return;
    job_.readOk = ok;
    SetEvent(job_.read.Get());
  }
  void WaitForPages() const {
    if (thread_) WaitUntil(job_.pagesIn);
  }

 private:
  PackedRead& job_;
  KernelHandle thread_;  // closed, not waited for: the thread ends by itself
  bool told_ = false;
};

bool ReadPacked(HDC screen, int x, int y, TBitmap& image) {
  const auto job = std::make_shared<PackedRead>(image);
  if (!job->copyBits) return false;
  ReadHelper helper(job);
  bool read = false;
  {
    MemoryDc dc(CreateCompatibleDC(screen));
    if (dc) {
      SelectionGuard selected(dc.Get(), job->copy.Get());
      read = BitBlt(dc.Get(), 0, 0, job->width, job->height, screen, x, y, SRCCOPY);
      GdiFlush();
    }
  }  // the copy is no longer selected: the helper may free it
  helper.ReadOver(read);
  if (!read) return false;
  helper.WaitForPages();
  PackRowsTo24Bits(job->copyBits, job->width, 0, job->helperFirstRow, job->imageBits, job->rowBytes, job->height);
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
    auto image = std::make_unique<TBitmap>();
    image->SetSize(width, height, TBitmap::Contents::kUnfilled);  // every pixel comes from the screen
    if (image->Empty() || !screen) return nullptr;
    const bool read = reads == ScreenReads::kOnce ? ReadOnce(screen.Get(), x, y, *image) : ReadPacked(screen.Get(), x, y, *image);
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
