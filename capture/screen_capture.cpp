#include "capture/screen_capture.h"

#include <dwmapi.h>

#include <algorithm>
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

// Faults in every page that begins in the block, until told to stop. The system
// may be copying the screen into the same pages meanwhile, or the grab packing
// into them: an interlocked "or" of zero writes each word back as it is in one
// indivisible step, so no byte written by the other is lost.
void FaultIn(void* block, std::size_t bytes, const std::atomic<bool>& stop) {
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  for (std::uintptr_t page = (begin + kPageBytes - 1) & ~(kPageBytes - 1);
       page < begin + bytes && !stop.load(std::memory_order_relaxed); page += kPageBytes) {
    InterlockedOr(reinterpret_cast<volatile LONG*>(page), 0);
  }
}

// The rows are packed in parts of this many, which the grab and its helper take
// in turn as each is free: a helper that comes late leaves more to the grab.
constexpr int kPartRows = 32;

// One read of the screen into a copy in its own 32-bit format, packed from there
// into the image: the system then copies each pixel as it is, and the packing
// writes each word of the image once. Both are new memory, some 14,000 pages at
// 3840 x 2160, and the copy and the packing would stop at each page. So a helper
// faults the copy's and the image's pages in while the system reads the screen
// (Wine's X11 driver takes most of the read to get the screen from the X
// server), shares the packing with the grab, and frees the copy after the grab
// has returned: the last owner of the read frees it. The helper runs on the
// system's thread pool, whose worker stays a few seconds after its work: a
// thread of its own took 1 to 4 ms to start under Wine, most of a 1280 x 1024
// read. Nothing waits for the helper to start: a grab that is done before it
// leaves it nothing to do.
struct PackedRead {
  explicit PackedRead(TBitmap& image) : image(image), width(image.Width()), height(image.Height()) {
    BITMAPINFO info = TopDown32Info(width, height);
    void* bits = nullptr;
    copy.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (copy) copyBits = static_cast<std::uint32_t*>(bits);
  }
  std::size_t CopyBytes() const { return std::size_t{4} * width * height; }
  int Parts() const { return (height + kPartRows - 1) / kPartRows; }

  // Packs parts not yet taken until none is left.
  void PackParts() {
    for (int part = nextPart.fetch_add(1); part < Parts(); part = nextPart.fetch_add(1)) {
      const int first = part * kPartRows;
      PackRowsTo24Bits(copyBits, width, first, std::min(kPartRows, height - first), image.Bits(), image.RowBytes(),
                       height);
      partsDone.fetch_add(1, std::memory_order_release);
    }
  }

  TBitmap& image;
  const int width, height;
  BitmapHandle copy;
  std::uint32_t* copyBits = nullptr;
  bool readOk = false;  // written before `read` is set
  KernelHandle read;    // set once the screen is read, or the read failed
  std::atomic<int> nextPart{0}, partsDone{0};
  // Whether the helper may touch the image: not yet started; working (until
  // `stop`); left. The grab marks it abandoned when it leaves before the helper
  // has started, and otherwise waits until the helper has left.
  enum : int { kNotStarted, kWorking, kLeft, kAbandoned };
  std::atomic<int> helper{kNotStarted};
  std::atomic<bool> stop{false};
};

// The grab's waits on its helper last a fraction of a millisecond if at all, so
// it only yields its processor meanwhile: a system event costs a call to the
// Wine server on each side.
template <class Done>
void WaitUntil(Done done) {
  while (!done()) SwitchToThread();
}

DWORD WINAPI HelpRead(void* parameter) {
  const std::unique_ptr<std::shared_ptr<PackedRead>> owner(static_cast<std::shared_ptr<PackedRead>*>(parameter));
  PackedRead& job = **owner;
  int expected = PackedRead::kNotStarted;
  if (!job.helper.compare_exchange_strong(expected, PackedRead::kWorking)) return 0;  // the image is gone
  FaultIn(job.copyBits, job.CopyBytes(), job.stop);
  FaultIn(job.image.Bits(), std::size_t{job.image.RowBytes()} * job.height, job.stop);
  WaitForSingleObject(job.read.Get(), INFINITE);
  if (job.readOk) job.PackParts();
  job.helper.store(PackedRead::kLeft, std::memory_order_release);
  return 0;  // the copy goes with the last owner
}

// The helper of one read, where the copy is large enough, the event is there,
// and the pool takes the work. On every way out the grab lets the image go only
// once the helper can no longer touch it.
class ReadHelper {
 public:
  explicit ReadHelper(const std::shared_ptr<PackedRead>& job) : job_(*job) {
    if (job_.CopyBytes() < kHelpedBytes) return;
    job_.read.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!job_.read) return;
    auto owner = std::make_unique<std::shared_ptr<PackedRead>>(job);
    queued_ = QueueUserWorkItem(HelpRead, owner.get(), WT_EXECUTELONGFUNCTION);
    if (queued_) owner.release();  // the helper's now
  }
  ~ReadHelper() {
    if (!queued_) return;
    if (!told_) ReadOver(false);
    int expected = PackedRead::kNotStarted;
    if (job_.helper.compare_exchange_strong(expected, PackedRead::kAbandoned)) return;
    job_.stop.store(true, std::memory_order_relaxed);
    WaitUntil([this] { return job_.helper.load(std::memory_order_acquire) == PackedRead::kLeft; });
  }
  ReadHelper(const ReadHelper&) = delete;
  ReadHelper& operator=(const ReadHelper&) = delete;

  void ReadOver(bool ok) {
    told_ = true;
    if (!queued_) return;
    job_.readOk = ok;
    SetEvent(job_.read.Get());
  }

 private:
  PackedRead& job_;
  bool queued_ = false;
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
  job->PackParts();
  // Only parts the helper took are left.
  WaitUntil([&] { return job->partsDone.load(std::memory_order_acquire) == job->Parts(); });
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
