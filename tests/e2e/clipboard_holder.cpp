// Another program that keeps the clipboard busy, as a clipboard manager or a
// remote-desktop client does for a moment after every change.
//   clipboard_holder hold HELD_EVENT MS [RELEASE_EVENT]
//     opens the clipboard, sets HELD_EVENT, waits for RELEASE_EVENT (when named),
//     keeps it open MS milliseconds more and closes it.
//   clipboard_holder churn STARTED_EVENT MS
//     sets STARTED_EVENT and opens and closes the clipboard in a tight loop for MS.
// It never empties the clipboard, so it never becomes its owner. Exit code 0 when
// it did what it was asked.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

void Signal(const char* name) {
  if (HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, name)) {
    SetEvent(event);
    CloseHandle(event);
  }
}

int Hold(HWND window, const char* held, DWORD ms, const char* release) {
  const DWORD start = GetTickCount();
  while (!OpenClipboard(window)) {
    if (GetTickCount() - start > 10000) return 1;
    Sleep(1);
  }
  Signal(held);
  if (release) {
    HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, release);
    if (!event) return 1;
    WaitForSingleObject(event, 60000);
    CloseHandle(event);
  }
  Sleep(ms);
  CloseClipboard();
  return 0;
}

int Churn(HWND window, const char* started, DWORD ms) {
  Signal(started);
  int opened = 0;
  for (const DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
    if (OpenClipboard(window)) {
      ++opened;
      CloseClipboard();
    }
  }
  return opened > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  const DWORD ms = static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10));
  int status = 2;
  if (std::strcmp(argv[1], "hold") == 0) status = Hold(window, argv[2], ms, argc > 4 ? argv[4] : nullptr);
  if (std::strcmp(argv[1], "churn") == 0) status = Churn(window, argv[2], ms);
  DestroyWindow(window);
  return status;
}
