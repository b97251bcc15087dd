#pragma once
// The Windows bitmap file layout for the program's 24-bit images: no colour
// table, rows bottom-up, each row padded to a multiple of four bytes.

#include <cstdint>
#include <vector>

constexpr std::uint32_t kBmpHeadersSize = 14 + 40;

std::uint32_t Bmp24RowBytes(std::int32_t width);
std::uint32_t Bmp24ImageBytes(std::int32_t width, std::int32_t height);

// BITMAPFILEHEADER followed by BITMAPINFOHEADER, little-endian, 54 bytes.
std::vector<std::uint8_t> Bmp24Headers(std::int32_t width, std::int32_t height);
