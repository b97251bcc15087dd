#pragma once
// The system clipboard: open, empty, hand over one handle, close.

#include <windows.h>

class TClipboard {
 public:
  explicit TClipboard(HWND owner) : owner_(owner) {}

  // Replaces the clipboard's contents with one handle, which the clipboard then
  // owns. Throws "Cannot open clipboard" when another program holds it open and
  // "Cannot set clipboard data" when the clipboard refuses the handle; the handle
  // is then left to the caller.
  void SetAsHandle(UINT format, HANDLE data);

 private:
  HWND owner_;
};
