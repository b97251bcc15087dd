#pragma once
// The files the program saves, read back.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/driver/image.h"

namespace e2e {

// A 24-bit bottom-up BMP file; headers, when asked for, gets its first 54 bytes.
bool ReadBmpFile(const std::string& path, Image& out, std::vector<std::uint8_t>* headers = nullptr);
// A whole file's bytes; empty when it cannot be read.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

}  // namespace e2e
