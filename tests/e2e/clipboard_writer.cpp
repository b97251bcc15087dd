// Another program that uses the clipboard the way a clipboard manager does all day:
// a window of its own opens it, writes a text, closes it, and the window goes.
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
  const char* text = argc > 1 ? argv[1] : "from another program";
  HWND owner = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  int status = 1;
  if (OpenClipboard(owner)) {
    EmptyClipboard();
    const std::size_t size = std::strlen(text) + 1;
    if (HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, size)) {
      std::memcpy(GlobalLock(data), text, size);
      GlobalUnlock(data);
      if (SetClipboardData(CF_TEXT, data)) status = 0;
      else GlobalFree(data);
    }
    CloseClipboard();
  }
  DestroyWindow(owner);
  return status;
}
