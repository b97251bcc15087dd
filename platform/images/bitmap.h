#pragma once
// A 24-bit device-independent bitmap with a canvas (a memory DC it stays selected in).

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/win32/handles.h"

class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;
  ~TBitmap();

  // What a new image holds: white, or whatever the system gives, for a caller
  // that writes every pixel itself and need not pay for a fill it overwrites.
  enum class Contents { kWhite, kUnfilled };

  // Makes a new image of this size; throws PlatformError when that fails.
  void SetSize(int width, int height, Contents contents = Contents::kWhite);
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return !bitmap_; }

  HBITMAP Handle() const { return bitmap_.Get(); }
  HDC CanvasDc();  // a memory DC with the image selected, made on first use

  // Pixel rows, bottom-up, BGR, each row padded to four bytes.
  std::uint8_t* Bits() const { return bits_; }
  std::uint32_t RowBytes() const;

  // Writes a BMP file; "Cannot create file %s" when it cannot be created, and a
  // file that cannot be written completely is removed again.
  void SaveToFile(const std::string& path) const;

  // A new device-dependent copy for the clipboard (CF_BITMAP); "Cannot copy the
  // image for the clipboard" when the pixels cannot be copied into it.
  BitmapHandle SaveToClipboardFormat() const;

 private:
  void ReleaseCanvas();

  int width_ = 0;
  int height_ = 0;
  BitmapHandle bitmap_;
  std::uint8_t* bits_ = nullptr;
  MemoryDc canvas_;
  HGDIOBJ canvasPrevious_ = nullptr;
};

// Headers for device-independent pixels with no colour table: bottom-up BGR rows
// padded to four bytes, as in a BMP file; and top-down rows of 0x00RRGGBB.
BITMAPINFO Dib24Info(int width, int height);
BITMAPINFO TopDown32Info(int width, int height);

// The device-independent form of a bitmap in its own format (for a 24-bit image:
// no colour table, rows bottom-up, padded to four bytes): the size of its header
// with colour table, and of its pixel array.
void GetDibSizes(HBITMAP bitmap, DWORD& headerSize, DWORD& imageSize);
// Fills a header and a pixel buffer of those sizes from the bitmap, realised
// against the palette given (none: the default one). False when that fails.
bool GetDib(HBITMAP bitmap, HPALETTE palette, void* header, void* bits);
