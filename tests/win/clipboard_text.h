#pragma once
// A text on the clipboard, for tests that check what a delivery left there.

#include <windows.h>

#include <cstring>
#include <string>

inline HGLOBAL TextHandle(const std::string& text) {
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(data), text.c_str(), text.size() + 1);
  GlobalUnlock(data);
  return data;
}

// "<cannot open>" while another window holds the clipboard open.
inline std::string TextOnClipboard() {
  std::string text;
  if (!OpenClipboard(nullptr)) return "<cannot open>";
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) text = p;
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}
