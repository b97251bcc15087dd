#include "platform/images/bitmap.h"

#include <cstring>
#include <vector>

#include "platform/base/error.h"
#include "platform/images/bmp_format.h"

namespace {

BITMAPINFO DibInfo(int width, int height, WORD bitCount) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // positive: bottom-up rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bitCount;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

BITMAPINFO Dib24Info(int width, int height) { return DibInfo(width, height, 24); }
BITMAPINFO TopDown32Info(int width, int height) { return DibInfo(width, -height, 32); }

TBitmap::~TBitmap() { ReleaseCanvas(); }

void TBitmap::ReleaseCanvas() {
  if (canvas_ && canvasPrevious_) SelectObject(canvas_.Get(), canvasPrevious_);
  canvasPrevious_ = nullptr;
  canvas_.Reset();
}

void TBitmap::SetSize(int width, int height, Contents contents) {
  ReleaseCanvas();
  bitmap_.Reset();
  bits_ = nullptr;
  width_ = height_ = 0;
  if (width <= 0 || height <= 0) return;

  BITMAPINFO info = Dib24Info(width, height);
  void* bits = nullptr;
  BitmapHandle dib(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib || !bits) throw PlatformError("Out of system resources");
  if (contents == Contents::kWhite) std::memset(bits, 0xFF, Bmp24ImageBytes(width, height));
  bitmap_ = std::move(dib);
  bits_ = static_cast<std::uint8_t*>(bits);
  width_ = width;
  height_ = height;
}

std::uint32_t TBitmap::RowBytes() const { return Bmp24RowBytes(width_); }

HDC TBitmap::CanvasDc() {
  if (!canvas_) {
    MemoryDc dc(CreateCompatibleDC(nullptr));
    if (!dc) throw PlatformError("Out of system resources");
    if (bitmap_) canvasPrevious_ = SelectObject(dc.Get(), bitmap_.Get());
    canvas_ = std::move(dc);
  }
  return canvas_.Get();
}

void TBitmap::SaveToFile(const std::string& path) const {
  FileHandle file(
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) throw PlatformError(FormatMessageText("Cannot create file %s", path));
  GdiFlush();  // the canvas may still have drawing queued for the pixels
  const std::vector<std::uint8_t> headers = Bmp24Headers(width_, height_);
  const DWORD imageBytes = Bmp24ImageBytes(width_, height_);
  DWORD written = 0;
  bool ok = WriteFile(file.Get(), headers.data(), static_cast<DWORD>(headers.size()), &written, nullptr) &&
            written == headers.size();
  if (ok && imageBytes) ok = WriteFile(file.Get(), bits_, imageBytes, &written, nullptr) && written == imageBytes;
  if (!ok) {
    file.Reset();
    DeleteFileA(path.c_str());
    throw PlatformError("Stream write error");
  }
}

BitmapHandle TBitmap::SaveToClipboardFormat() const {
  WindowDc screen(nullptr);
  BitmapHandle copy(CreateCompatibleBitmap(screen.Get(), width_, height_));
  if (!copy) throw PlatformError("Out of system resources");
  MemoryDc dc(CreateCompatibleDC(screen.Get()));
  if (!dc) throw PlatformError("Out of system resources");
  SelectionGuard select(dc.Get(), copy.Get());
  BITMAPINFO info = Dib24Info(width_, height_);
  GdiFlush();
  // An unfilled copy would reach the clipboard as if it were the picture.
  if (SetDIBitsToDevice(dc.Get(), 0, 0, width_, height_, 0, 0, 0, height_, bits_, &info, DIB_RGB_COLORS) != height_) {
    throw PlatformError("Cannot copy the image for the clipboard");
  }
  return copy;
}

namespace {

bool DibHeaderFor(HBITMAP bitmap, BITMAPINFOHEADER& header) {
  BITMAP description = {};
  if (!bitmap || GetObjectA(bitmap, sizeof description, &description) == 0) return false;
  header = {};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = description.bmWidth;
  header.biHeight = description.bmHeight;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(description.bmBitsPixel * description.bmPlanes);
  header.biCompression = BI_RGB;
  return true;
}

DWORD ColourTableEntries(const BITMAPINFOHEADER& header) {
  return header.biBitCount <= 8 ? (1u << header.biBitCount) : 0;
}

}  // namespace

void GetDibSizes(HBITMAP bitmap, DWORD& headerSize, DWORD& imageSize) {
  BITMAPINFOHEADER header;
  if (!DibHeaderFor(bitmap, header)) throw PlatformError("Invalid bitmap");
  headerSize = sizeof(BITMAPINFOHEADER) + ColourTableEntries(header) * sizeof(RGBQUAD);
  const DWORD rowBytes = ((static_cast<DWORD>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
  imageSize = rowBytes * static_cast<DWORD>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
}

bool GetDib(HBITMAP bitmap, HPALETTE palette, void* header, void* bits) {
  auto* info = static_cast<BITMAPINFOHEADER*>(header);
  if (!DibHeaderFor(bitmap, *info)) return false;
  GdiFlush();
  WindowDc screen(nullptr);
  MemoryDc dc(CreateCompatibleDC(screen.Get()));
  if (!dc) return false;
  HPALETTE previous = palette ? SelectPalette(dc.Get(), palette, FALSE) : nullptr;
  if (palette) RealizePalette(dc.Get());
  const int lines = GetDIBits(dc.Get(), bitmap, 0, static_cast<UINT>(info->biHeight), bits,
                              reinterpret_cast<BITMAPINFO*>(info), DIB_RGB_COLORS);
  if (previous) SelectPalette(dc.Get(), previous, FALSE);
  return lines == info->biHeight;
}
