#include "tests/driver/clipboard.h"

#include <cstdlib>
#include <cstring>

#include "tests/driver/process.h"

namespace e2e {

namespace {

std::string putText;
DWORD putSequence = 0;

// The clipboard's text (none when it holds no text); false when it cannot be
// opened now.
bool TryClipboardText(std::string& text) {
  text.clear();
  if (!OpenClipboard(nullptr)) return false;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) text = p;
    GlobalUnlock(data);
  }
  CloseClipboard();
  return true;
}

}  // namespace

std::vector<UINT> ClipboardFormats() {
  std::vector<UINT> formats;
  if (!OpenClipboard(nullptr)) return formats;
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
  CloseClipboard();
  return formats;
}

void PutTextOnClipboard(const std::string& text) {
  HWND owner = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (OpenClipboard(owner)) {
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(data), text.c_str(), text.size() + 1);
    GlobalUnlock(data);
    SetClipboardData(CF_TEXT, data);
    CloseClipboard();
  }
  putText = text;
  putSequence = GetClipboardSequenceNumber();
  // An owner that pumps no messages would stall the next EmptyClipboard elsewhere.
  DestroyWindow(owner);
}

bool WaitForClipboardChange(DWORD timeoutMs) {
  return WaitFor(
      [] {
        if (GetClipboardSequenceNumber() == putSequence) return false;
        std::string text;
        return TryClipboardText(text) && text != putText;  // not while it is being written
      },
      timeoutMs);
}

bool AnotherProgramPutsTextOnClipboard(const std::string& text) {
  const char* writer = std::getenv("FOTOSCATTO_CLIPBOARD_WRITER");
  if (!writer) return false;
  std::string command = "\"" + std::string(writer) + "\" \"" + text + "\"";
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return false;
  }
  DWORD code = 1;
  const bool ended = WaitFor([&] { return WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0; });
  if (ended) GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return ended && code == 0;
}

std::string ClipboardText() {
  std::string text;
  TryClipboardText(text);
  return text;
}

bool ReadClipboardBitmap(Image& out) {
  if (!OpenClipboard(nullptr)) return false;
  bool ok = false;
  if (HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) {
    BITMAP bm = {};
    GetObjectA(bitmap, sizeof bm, &bm);
    out.width = bm.bmWidth;
    out.height = bm.bmHeight;
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    BITMAPINFO info = TopDown32Info(out.width, out.height);
    HDC dc = GetDC(nullptr);
    ok = GetDIBits(dc, bitmap, 0, out.height, out.pixels.data(), &info, DIB_RGB_COLORS) == out.height;
    ReleaseDC(nullptr, dc);
    for (auto& p : out.pixels) p &= 0xFFFFFF;
  }
  CloseClipboard();
  return ok;
}

namespace {

std::string EventName(const char* what) {
  static int made = 0;
  return "FotoscattoTestClipboard-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made) + "-" +
         what;
}

}  // namespace

BusyClipboardProgram::BusyClipboardProgram(Mode mode, DWORD ms) {
  const char* holder = std::getenv("FOTOSCATTO_CLIPBOARD_HOLDER");
  if (!holder) return;
  const std::string readyName = EventName("ready");
  ready_ = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
  std::string command = "\"" + std::string(holder) + "\" " + (mode == Mode::Churn ? "churn " : "hold ") + readyName +
                        " " + std::to_string(ms);
  if (mode == Mode::HoldUntilReleased) {
    const std::string releaseName = EventName("release");
    release_ = CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str());
    command += " " + releaseName;
  }
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_)) return;
  HANDLE either[] = {ready_, info_.hProcess};
  started_ = WaitFor([&] { return WaitForMultipleObjects(2, either, FALSE, 0) != WAIT_TIMEOUT; }) &&
             WaitForSingleObject(ready_, 0) == WAIT_OBJECT_0;
}

BusyClipboardProgram::~BusyClipboardProgram() {
  if (info_.hProcess) {
    if (Running()) TerminateProcess(info_.hProcess, 99);
    WaitForSingleObject(info_.hProcess, 5000);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  if (ready_) CloseHandle(ready_);
  if (release_) CloseHandle(release_);
}

bool BusyClipboardProgram::Running() const {
  return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

void BusyClipboardProgram::Release() const {
  if (release_) SetEvent(release_);
}

bool BusyClipboardProgram::WaitForExit(DWORD timeoutMs) const {
  if (!info_.hProcess || !WaitFor([this] { return !Running(); }, timeoutMs)) return false;
  DWORD code = 1;
  GetExitCodeProcess(info_.hProcess, &code);
  return code == 0;
}

int TracedClipboardOpens(const std::string& trace) {
  int opens = 0;
  const std::string call = ":NtUserOpenClipboard ";
  for (std::size_t at = trace.find(call); at != std::string::npos; at = trace.find(call, at + 1)) ++opens;
  return opens;
}

}  // namespace e2e
