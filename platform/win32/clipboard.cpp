#include "platform/win32/clipboard.h"

#include "platform/base/error.h"

namespace {

// Sleep dispatches nothing, not even messages sent from other threads: a tray
// click or a hot key waits in the queue until the clipboard is open or given up.
class SystemRetryClock : public RetryClock {
 public:
  std::uint32_t NowMs() override { return GetTickCount(); }
  void WaitMs(std::uint32_t ms) override { Sleep(ms); }
};

class OpenClipboardGuard {
 public:
  OpenClipboardGuard(HWND owner, RetryClock& clock)
      : open_(RetryFor([owner] { return OpenClipboard(owner) != FALSE; }, TClipboard::kOpenRetryIntervalMs,
                       TClipboard::kOpenRetryLimitMs, clock)) {}
  ~OpenClipboardGuard() {
    if (open_) CloseClipboard();
  }
  OpenClipboardGuard(const OpenClipboardGuard&) = delete;
  OpenClipboardGuard& operator=(const OpenClipboardGuard&) = delete;
  bool IsOpen() const { return open_; }

 private:
  bool open_;
};

}  // namespace

void TClipboard::SetAsHandle(UINT format, HANDLE data) {
  SystemRetryClock systemClock;
  OpenClipboardGuard clipboard(owner_, clock_ ? *clock_ : systemClock);
  if (!clipboard.IsOpen()) throw PlatformError("Cannot open clipboard");
  EmptyClipboard();
  // The clipboard was opened and emptied; it closes again on the way out.
  if (!SetClipboardData(format, data)) throw PlatformError("Cannot set clipboard data");
}
