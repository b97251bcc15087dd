#include "tests/driver/files.h"

#include <fstream>
#include <iterator>

namespace e2e {

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

bool ReadBmpFile(const std::string& path, Image& out, std::vector<std::uint8_t>* headers) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
  };
  if (headers) headers->assign(bytes.begin(), bytes.begin() + 54);
  const std::uint32_t offset = u32(10);
  out.width = static_cast<int>(u32(18));
  out.height = static_cast<int>(u32(22));
  const std::uint32_t row = ((out.width * 24 + 31) / 32) * 4;
  if (bytes.size() < offset + static_cast<std::size_t>(row) * out.height) return false;
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* src = &bytes[offset + static_cast<std::size_t>(out.height - 1 - y) * row];
    for (int x = 0; x < out.width; ++x) {
      out.pixels[static_cast<std::size_t>(y) * out.width + x] = src[x * 3] | src[x * 3 + 1] << 8 | src[x * 3 + 2] << 16;
    }
  }
  return true;
}

}  // namespace e2e
