#include "platform/images/bmp_format.h"

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::uint32_t Bmp24RowBytes(std::int32_t width) {
  return ((static_cast<std::uint32_t>(width) * 24 + 31) / 32) * 4;
}

std::uint32_t Bmp24ImageBytes(std::int32_t width, std::int32_t height) {
  return Bmp24RowBytes(width) * static_cast<std::uint32_t>(height);
}

std::vector<std::uint8_t> Bmp24Headers(std::int32_t width, std::int32_t height) {
  const std::uint32_t image = Bmp24ImageBytes(width, height);
  std::vector<std::uint8_t> out;
  out.reserve(kBmpHeadersSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, kBmpHeadersSize + image);  // file size
  Put32(out, 0);                        // two reserved words
  Put32(out, kBmpHeadersSize);          // offset of the pixels
  Put32(out, 40);                       // BITMAPINFOHEADER
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));  // positive: bottom-up rows
  Put16(out, 1);                                   // planes
  Put16(out, 24);                                  // bits per pixel
  Put32(out, 0);                                   // BI_RGB
  Put32(out, image);
  Put32(out, 0);  // no resolution given
  Put32(out, 0);
  Put32(out, 0);  // no colour table
  Put32(out, 0);
  return out;
}
