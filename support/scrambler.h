#pragma once
// The scrambled-literal format: a run of "#"-prefixed decimal byte codes, and the
// two-way byte transform behind it. Knows nothing of the program or its key.

#include <cstdint>
#include <string>

// Reads the "#" groups into the scrambled bytes, one byte per "#".
std::string ParseCodeList(const std::string& literal);

// Unscrambles (scramble = false) or scrambles (scramble = true) a byte string.
std::string TransformText(const std::string& text, std::uint8_t key, bool scramble);

// ParseCodeList, then TransformText in the unscrambling direction.
std::string UnscrambleWithKey(const std::string& literal, std::uint8_t key);

// Writes scrambled bytes as a literal: "#" and the decimal value of each byte.
std::string FormatCodeList(const std::string& scrambled);
