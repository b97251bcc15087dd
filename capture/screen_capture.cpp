#include "capture/screen_capture.h"

std::unique_ptr<TBitmap> CaptureScreenRect(int x, int y, int width, int height) {
  HWND desktop = GetDesktopWindow();
  WindowDc screen(desktop);
  try {
    auto image = std::make_unique<TBitmap>();
    image->SetSize(width, height);
    if (image->Empty() || !screen) return nullptr;
    if (!BitBlt(image->CanvasDc(), 0, 0, width, height, screen.Get(), x, y, SRCCOPY)) return nullptr;
    GdiFlush();
    return image;
  } catch (...) {
    return nullptr;  // a failed grab is not reported
  }
}
