#include "support/scrambler.h"

#include <cctype>
#include <cstdint>

namespace {

// The transform's addend, fixed for every literal and every position.
constexpr std::uint8_t kAddend = 0x3D;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Integer conversion with fallback 0: leading blanks, then either an optional sign
// and decimal digits, or a 32-bit hexadecimal number after "$", "x" or "0x".
std::int32_t ToIntOrZero(const std::string& piece) {
  std::size_t i = 0;
  while (i < piece.size() && piece[i] == ' ') ++i;
  if (i == piece.size()) return 0;

  std::size_t hexStart = std::string::npos;
  if (piece[i] == '$' || piece[i] == 'x' || piece[i] == 'X') {
    hexStart = i + 1;
  } else if (piece[i] == '0' && i + 1 < piece.size() && (piece[i + 1] == 'x' || piece[i + 1] == 'X')) {
    hexStart = i + 2;
  }
  if (hexStart != std::string::npos) {
    if (hexStart == piece.size()) return 0;
    std::uint64_t value = 0;
    for (std::size_t j = hexStart; j < piece.size(); ++j) {
      int d = HexDigit(piece[j]);
      if (d < 0) return 0;
      value = value * 16 + static_cast<unsigned>(d);
      if (value > 0xFFFFFFFFull) return 0;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  }

  bool negative = false;
  if (piece[i] == '+' || piece[i] == '-') {
    negative = piece[i] == '-';
    ++i;
  }
  if (i == piece.size()) return 0;
  std::int64_t value = 0;
  for (; i < piece.size(); ++i) {
    if (piece[i] < '0' || piece[i] > '9') return 0;
    value = value * 10 + (piece[i] - '0');
    if (value > 2147483648LL) return 0;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return 0;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::string ParseCodeList(const std::string& literal) {
  std::string result;
  std::string remaining = literal;
  for (;;) {
    std::size_t hash = remaining.rfind('#');
    if (hash == std::string::npos) break;
    std::int32_t value = ToIntOrZero(remaining.substr(hash + 1));
    result.insert(result.begin(), static_cast<char>(static_cast<std::uint32_t>(value) & 0xFF));
    remaining.erase(hash);
  }
  return result;
}

std::string TransformText(const std::string& text, std::uint8_t key, bool scramble) {
  const std::size_t n = text.size();
  std::string out(n, '\0');
  const std::uint8_t k = static_cast<std::uint8_t>((key & 0x7F) ^ (n & 0x7F));
  for (std::size_t i = 1; i <= n; ++i) {
    const std::uint8_t p = static_cast<std::uint8_t>(i & 0x7F);
    const std::uint8_t in = static_cast<std::uint8_t>(text[i - 1]);
    std::uint8_t b;
    if (scramble) {
      b = static_cast<std::uint8_t>((in ^ k ^ p) + kAddend);
    } else {
      b = static_cast<std::uint8_t>(static_cast<std::uint8_t>(in - kAddend) ^ p ^ k);
    }
    out[i - 1] = static_cast<char>(b);
  }
  return out;
}

std::string UnscrambleWithKey(const std::string& literal, std::uint8_t key) {
  return TransformText(ParseCodeList(literal), key, false);
}

std::string FormatCodeList(const std::string& scrambled) {
  std::string out;
  for (char c : scrambled) {
    out += '#';
    out += std::to_string(static_cast<unsigned>(static_cast<std::uint8_t>(c)));
  }
  return out;
}
