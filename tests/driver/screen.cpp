#include "tests/driver/screen.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/driver/input.h"
#include "tests/driver/process.h"
#include "tests/driver/unix_bridge.h"

namespace e2e {

std::string ShownPointer() {
  std::string shown;
  const std::string script = std::string(FOTOSCATTO_SOURCE_DIR).substr(2) + "/tests/e2e/cursor_image.py";
  if (RunUnix("/usr/bin/python3 '" + script + "'", &shown, 20000) != 0) return "";
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
  return shown;
}

namespace {

LRESULT CALLBACK PointerProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

std::string SystemPointer(const char* systemCursor) {
  const std::string className = "E2EPointer" + std::to_string(reinterpret_cast<UINT_PTR>(systemCursor));
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PointerProbeProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, systemCursor);
  wc.lpszClassName = className.c_str();
  RegisterClassA(&wc);
  HWND probe = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, className.c_str(), "probe",
                               WS_POPUP | WS_VISIBLE, 0, 0, 60, 60, nullptr, nullptr, GetModuleHandleA(nullptr),
                               nullptr);
  MoveMouse(20, 20);
  MoveMouse(30, 30);
  Pump(300);
  std::string shown = ShownPointer();
  DestroyWindow(probe);
  Pump(100);
  return shown;
}

COLORREF PatternWindow::Expected(int x, int y) {
  return RGB((x * 7) & 0xFF, (y * 5) & 0xFF, ((x / 16) * 40 + (y / 16) * 20) & 0xFF);
}

namespace {

LRESULT CALLBACK PatternProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    BITMAPINFO info = TopDown32Info(r.right, r.bottom);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(r.right) * r.bottom);
    for (int y = 0; y < r.bottom; ++y) {
      for (int x = 0; x < r.right; ++x) {
        COLORREF c = PatternWindow::Expected(x, y);
        pixels[static_cast<std::size_t>(y) * r.right + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      }
    }
    SetDIBitsToDevice(dc, 0, 0, r.right, r.bottom, 0, 0, 0, r.bottom, pixels.data(), &info, DIB_RGB_COLORS);
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

PatternWindow::PatternWindow() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PatternProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "E2EPattern";
  RegisterClassA(&wc);
  window_ = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "E2EPattern", "pattern", WS_POPUP | WS_VISIBLE, 0,
                            0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
  UpdateWindow(window_);
  // Painted once the screen shows the pattern, sampled on a grid.
  WaitFor([] {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    const Image screen = CaptureScreen({0, 0, w, h});
    for (int y = 3; y < h; y += 61) {
      for (int x = 5; x < w; x += 67) {
        const COLORREF c = Expected(x, y);
        if (screen.At(x, y) != static_cast<std::uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c))) {
          return false;
        }
      }
    }
    return true;
  });
}

PatternWindow::~PatternWindow() {
  DestroyWindow(window_);
  Pump(100);
}

Image CaptureScreen(const RECT& rect) {
  Image out;
  out.width = rect.right - rect.left;
  out.height = rect.bottom - rect.top;
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info = TopDown32Info(out.width, out.height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(dc, 0, 0, out.width, out.height, screen, rect.left, rect.top, SRCCOPY);
  GdiFlush();
  const auto* p = static_cast<const std::uint32_t*>(bits);
  for (std::size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = p[i] & 0xFFFFFF;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return out;
}

void SaveScreenshot(const std::string& name) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(dc, 0, 0, w, h, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const std::uint32_t row = ((w * 24 + 31) / 32) * 4;
  const std::uint32_t image = row * h;
  std::ofstream out(ScratchDir() + "\\" + name + ".bmp", std::ios::binary);
  auto put = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  out.put('B');
  out.put('M');
  put(54 + image, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(w, 4);
  put(h, 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(image, 4);
  put(0, 4);
  put(0, 4);
  put(0, 4);
  put(0, 4);
  out.write(static_cast<const char*>(bits), image);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

std::string ShownPicture::Describe() const {
  return std::to_string(light) + " light and " + std::to_string(dark) + " dark of " + std::to_string(total) +
         " pixels";
}

ShownPicture ShownPictureOf(const RECT& r) {
  ShownPicture picture;
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return picture;
  const std::string file = ScratchDir() + "\\shown-picture.rgb";
  DeleteFileA(file.c_str());
  const std::string crop = std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(r.left) + "+" +
                           std::to_string(r.top);
  if (RunUnix("xwd -root -silent | convert xwd:- -crop " + crop + " +repage -depth 8 rgb:'" + UnixPath(file) + "'") !=
      0) {
    return picture;
  }
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() != static_cast<std::size_t>(width) * height * 3) return picture;
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    const int r8 = bytes[i], g8 = bytes[i + 1], b8 = bytes[i + 2];
    picture.light += std::min(r8, std::min(g8, b8)) >= 170;
    picture.dark += std::max(r8, std::max(g8, b8)) < 90;
    ++picture.total;
  }
  return picture;
}

}  // namespace e2e
