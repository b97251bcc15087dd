#include "platform/win32/printer.h"

#include <commdlg.h>
#include <winspool.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/win32/message_loop.h"

namespace {

constexpr char kNoDefaultPrinter[] = "There is no default printer currently selected";
constexpr char kInvalidPrinter[] = "Printer selected is not valid";
constexpr char kPageFailed[] = "The printer did not accept the page";
constexpr char kJobFailed[] = "The print job could not be sent to the printer";

// A global memory block locked for as long as this lives.
class LockedGlobal {
 public:
  explicit LockedGlobal(HGLOBAL memory) : memory_(memory), data_(memory ? GlobalLock(memory) : nullptr) {}
  ~LockedGlobal() {
    if (data_) GlobalUnlock(memory_);
  }
  LockedGlobal(const LockedGlobal&) = delete;
  LockedGlobal& operator=(const LockedGlobal&) = delete;
  void* Data() const { return data_; }

 private:
  HGLOBAL memory_;
  void* data_;
};

GlobalMemory CopyGlobal(HGLOBAL source) {
  if (!source) return GlobalMemory();
  const SIZE_T size = GlobalSize(source);
  GlobalMemory copy(GlobalAlloc(GMEM_MOVEABLE, size));
  if (!copy) throw PlatformError("Out of memory");
  LockedGlobal from(source);
  LockedGlobal to(copy.Get());
  if (!from.Data() || !to.Data()) throw PlatformError("Out of memory");
  std::memcpy(to.Data(), from.Data(), size);
  return copy;
}

std::string DefaultPrinterName() {
  DWORD size = 0;
  GetDefaultPrinterA(nullptr, &size);
  if (size == 0) throw PlatformError(kNoDefaultPrinter);
  std::vector<char> name(size + 1, '\0');
  if (!GetDefaultPrinterA(name.data(), &size) || name[0] == '\0') throw PlatformError(kNoDefaultPrinter);
  return name.data();
}

// Runs while the job spools. The loop hands each message's errors to whoever
// handled it, so none leaves here into Windows.
BOOL CALLBACK AbortProc(HDC, int) {
  MessageLoop().ProcessMessages();
  return TRUE;
}

}  // namespace

TPrinter& Printer() {
  static TPrinter printer;
  return printer;
}

TPrinter::~TPrinter() { EndDocAfterError(); }

MemoryDc TPrinter::CreatePrinterDc(bool informationOnly) const {
  std::string driver;
  std::string device;
  if (devNames_) {
    LockedGlobal names(devNames_.Get());
    const auto* header = static_cast<const DEVNAMES*>(names.Data());
    if (!header) throw PlatformError(kInvalidPrinter);
    const char* base = static_cast<const char*>(names.Data());
    driver = base + header->wDriverOffset;
    device = base + header->wDeviceOffset;
  } else {
    device = DefaultPrinterName();
  }
  LockedGlobal mode(devMode_.Get());
  const auto* settings = static_cast<const DEVMODEA*>(mode.Data());
  // GDI takes the driver from the printer's name; the port is not used.
  const char* driverName = driver.empty() ? nullptr : driver.c_str();
  HDC dc = informationOnly ? CreateICA(driverName, device.c_str(), nullptr, settings)
                           : CreateDCA(driverName, device.c_str(), nullptr, settings);
  if (!dc) throw PlatformError(kInvalidPrinter);
  return MemoryDc(dc);
}

void TPrinter::BeginDoc() {
  if (printing_) throw PlatformError("Printing in progress");
  MemoryDc dc = CreatePrinterDc(false);
  SetAbortProc(dc.Get(), AbortProc);
  DOCINFOA document = {};
  document.cbSize = sizeof document;
  document.lpszDocName = "";
  if (StartDocA(dc.Get(), &document) <= 0) throw PlatformError(kInvalidPrinter);
  if (StartPage(dc.Get()) <= 0) {
    AbortDoc(dc.Get());
    throw PlatformError(kInvalidPrinter);
  }
  dc_ = std::move(dc);
  printing_ = true;
  canvas_.SetHandle(dc_.Get());
  canvas_.Font.PixelsPerInch = GetDeviceCaps(dc_.Get(), LOGPIXELSY);
}

const char* TPrinter::FinishDocument() noexcept {
  if (!printing_) return nullptr;
  printing_ = false;
  const char* failure = nullptr;
  if (EndPage(dc_.Get()) <= 0) {
    failure = kPageFailed;
  } else if (::EndDoc(dc_.Get()) <= 0) {
    failure = kJobFailed;
  }
  // A job the printer did not take whole is dropped, not left half spooled.
  if (failure) AbortDoc(dc_.Get());
  canvas_.SetHandle(nullptr);
  dc_.Reset();
  return failure;
}

void TPrinter::EndDoc() {
  if (const char* failure = FinishDocument()) throw PlatformError(failure);
}

void TPrinter::EndDocAfterError() noexcept { FinishDocument(); }

int TPrinter::DeviceCaps(int index) const {
  if (printing_) return GetDeviceCaps(dc_.Get(), index);
  MemoryDc information = CreatePrinterDc(true);
  return GetDeviceCaps(information.Get(), index);
}

int TPrinter::PageWidth() const { return DeviceCaps(HORZRES); }
int TPrinter::PageHeight() const { return DeviceCaps(VERTRES); }

void TPrinter::SelectPrinter(GlobalMemory devMode, GlobalMemory devNames) {
  devMode_ = std::move(devMode);
  devNames_ = std::move(devNames);
}

GlobalMemory TPrinter::DevModeCopy() const { return CopyGlobal(devMode_.Get()); }
GlobalMemory TPrinter::DevNamesCopy() const { return CopyGlobal(devNames_.Get()); }
