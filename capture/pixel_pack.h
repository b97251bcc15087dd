#pragma once

#include <cstdint>

// Packs a row of the screen's 32-bit pixels (blue, green, red and one unused
// byte each) into 24-bit ones (blue, green, red): 3 * pixels bytes are written.
void PackRowTo24Bits(const std::uint32_t* source, std::uint8_t* target, int pixels);

// Packs rows [first, first + count) of a top-down 32-bit picture, width pixels a
// row, into the same rows of a bottom-up 24-bit one of height rows, rowBytes a row
// (as a BMP file stores them). Bytes past each row's pixels are left alone.
void PackRowsTo24Bits(const std::uint32_t* source, int width, int first, int count, std::uint8_t* target,
                      std::uint32_t rowBytes, int height);
