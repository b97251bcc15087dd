#pragma once

#include <cstdint>

// Packs a row of the screen's 32-bit pixels (blue, green, red and one unused
// byte each) into a 24-bit row as a BMP file stores it (blue, green, red), a
// word at a time: 3 * pixels bytes, then zeros up to the next multiple of four.
// The target is four-byte aligned. Each word is loaded and stored as an atomic,
// which costs nothing on the processor, so that a thread that faults the pages
// in may meet the packing on the same word (shared_packing.h).
void PackRowTo24Bits(const std::uint32_t* source, std::uint8_t* target, int pixels);

// Packs rows [first, first + count) of a top-down 32-bit picture, width pixels a
// row, into the same rows of a bottom-up 24-bit one of height rows, rowBytes a row
// (a multiple of four). Other rows, and bytes of a row past its padding to four,
// are left alone.
void PackRowsTo24Bits(const std::uint32_t* source, int width, int first, int count, std::uint8_t* target,
                      std::uint32_t rowBytes, int height);
