#pragma once
// The clipboard: its formats, a text put there by the test, its bitmap, and other
// programs that write to it or keep it busy.

#include <windows.h>

#include <string>
#include <vector>

#include "tests/driver/image.h"

namespace e2e {

std::vector<UINT> ClipboardFormats();
void PutTextOnClipboard(const std::string& text);
// The same done by another program, which then ends: true when it wrote.
bool AnotherProgramPutsTextOnClipboard(const std::string& text);
std::string ClipboardText();
bool ReadClipboardBitmap(Image& out);
// Waits until something has replaced the text PutTextOnClipboard put there. It
// opens the clipboard only once the clipboard's sequence number has moved: a test
// that polled by opening it could hold it just as the program opens it to deliver.
bool WaitForClipboardChange(DWORD timeoutMs = 10000);

// Another program that keeps the clipboard busy, as a clipboard manager does
// (clipboard_holder): it holds the clipboard open, or opens and closes it in a
// tight loop. The constructor returns once it holds it, or has begun its loop.
class BusyClipboardProgram {
 public:
  enum class Mode {
    Hold,               // for ms from when it has the clipboard
    HoldUntilReleased,  // until Release(), then ms more
    Churn,              // opens and closes it for ms
  };
  BusyClipboardProgram(Mode mode, DWORD ms);
  ~BusyClipboardProgram();
  BusyClipboardProgram(const BusyClipboardProgram&) = delete;
  BusyClipboardProgram& operator=(const BusyClipboardProgram&) = delete;

  bool Started() const { return started_; }
  bool Running() const;
  void Release() const;
  // It has let the clipboard go and ended, having done what it was asked.
  bool WaitForExit(DWORD timeoutMs = 20000) const;

 private:
  PROCESS_INFORMATION info_ = {};
  HANDLE ready_ = nullptr;
  HANDLE release_ = nullptr;
  bool started_ = false;
};

// How many times the program tried to open the clipboard, as its Wine trace
// (channel clipboard) shows.
int TracedClipboardOpens(const std::string& trace);

}  // namespace e2e
