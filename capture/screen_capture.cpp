#include "capture/screen_capture.h"

#include <dwmapi.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "capture/shared_packing.h"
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
  // The padding of each row is zeroed, as the unfilled image promises nothing of it.
  const std::size_t pixelBytes = 3 * static_cast<std::size_t>(image.Width());
  const std::size_t padding = image.RowBytes() - pixelBytes;
  for (int row = 0; padding && row < image.Height(); ++row) {
    std::memset(image.Bits() + row * image.RowBytes() + pixelBytes, 0, padding);
  }
  return read;
}

// A copy of the screen smaller than this is read and packed by the grabbing
// thread alone (the flash notice's patch): handing a part to a second thread
// would cost more than it saves.
constexpr std::size_t kHelpedBytes = 1024 * 1024;

// A system event to sleep on.
class EventWakeUp : public WakeUp {
 public:
  explicit EventWakeUp(HANDLE event) : event_(event) {}
  void Sleep() noexcept override { WaitForSingleObject(event_.Get(), INFINITE); }
  void Wake() noexcept override { SetEvent(event_.Get()); }

 private:
  KernelHandle event_;
};

std::unique_ptr<WakeUp> MakeEventWakeUp() {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!event) return nullptr;
  return std::make_unique<EventWakeUp>(event);
}

void GiveUpProcessor() { SwitchToThread(); }

// The waits of a grab on its helper, and of the helper on the read, are mostly
// over before a few hundred yields; the rest sleep on an event.
constexpr WaitSystem kGrabWaits = {GiveUpProcessor, MakeEventWakeUp, 256};

// One read into a copy in the screen's own format, whose helper runs on the
// system's thread pool: its worker stays a few seconds after its work, where a
// thread of its own would take milliseconds to start under Wine. Nothing waits
// for the helper to start. The copy is freed by the last of the grab and the
// helper to let it go.
struct PackedRead {
  static std::shared_ptr<PackedRead> Make(TBitmap& image) {
    BITMAPINFO info = TopDown32Info(image.Width(), image.Height());
    void* bits = nullptr;
    BitmapHandle copy(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!copy) return nullptr;
    return std::make_shared<PackedRead>(std::move(copy), static_cast<std::uint32_t*>(bits), image);
  }
  PackedRead(BitmapHandle copy, std::uint32_t* copyBits, TBitmap& image)
      : copy(std::move(copy)),
        sharing(kGrabWaits, copyBits, image.Bits(), image.Width(), image.Height(), image.RowBytes()) {}

  BitmapHandle copy;
  SharedPacking sharing;
};

DWORD WINAPI HelpRead(void* parameter) {
  const std::unique_ptr<std::shared_ptr<PackedRead>> owner(static_cast<std::shared_ptr<PackedRead>*>(parameter));
  (*owner)->sharing.Help();
  return 0;
}

// Queues the helper of a read large enough to share.
void QueueHelper(const std::shared_ptr<PackedRead>& read, const TBitmap& image) {
  if (std::size_t{4} * image.Width() * image.Height() < kHelpedBytes) return;
  auto owner = std::make_unique<std::shared_ptr<PackedRead>>(read);
  if (QueueUserWorkItem(HelpRead, owner.get(), WT_EXECUTELONGFUNCTION)) owner.release();  // the helper's now
}

bool ReadPacked(HDC screen, int x, int y, TBitmap& image) {
  const auto read = PackedRead::Make(image);
  if (!read) return false;
  bool ok = false;
  try {
    QueueHelper(read, image);
    MemoryDc dc(CreateCompatibleDC(screen));
    if (dc) {
      SelectionGuard selected(dc.Get(), read->copy.Get());
      ok = BitBlt(dc.Get(), 0, 0, image.Width(), image.Height(), screen, x, y, SRCCOPY);
      GdiFlush();
    }
  } catch (...) {
    ok = false;
  }
  // Once this returns, the helper no longer touches the image on any way out.
  read->sharing.ReadOver(ok);
  return ok;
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
    return image;
  } catch (...) {
    return nullptr;  // a failed grab is not reported
  }
}
