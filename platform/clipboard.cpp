#include "platform/clipboard.h"

#include "platform/error.h"

namespace {

class OpenClipboardGuard {
 public:
  explicit OpenClipboardGuard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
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
  OpenClipboardGuard clipboard(owner_);
  if (!clipboard.IsOpen()) throw PlatformError("Cannot open clipboard");
  EmptyClipboard();
  // The clipboard was opened and emptied; it closes again on the way out.
  if (!SetClipboardData(format, data)) throw PlatformError("Cannot set clipboard data");
}
