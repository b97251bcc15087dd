#pragma once

#include <cstdint>

// Packs a row of the screen's 32-bit pixels (blue, green, red and one unused
// byte each) into 24-bit ones (blue, green, red): 3 * pixels bytes are written.
void PackRowTo24Bits(const std::uint32_t* source, std::uint8_t* target, int pixels);
