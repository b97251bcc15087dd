#pragma once
// The program's texts exist only as scrambled literals; UnscrambleText
// binds the program's key so that no caller ever handles it.

#include <cstdint>
#include <string>

constexpr std::uint8_t kProgramKey = 0x5A;

std::string UnscrambleText(const std::string& literal);

extern const char* const kTooltipLiteral;      // tray icon tooltip, 50 bytes
// The tooltip while Print Screen does not reach the program, 57 bytes.
extern const char* const kKeyBusyTooltipLiteral;
extern const char* const kSideTextLiteral;     // printed down the page's left edge, 60 bytes
extern const char* const kChooserTextLiteral;  // destination chooser's instruction, 187 bytes
extern const char* const kWebAddressLiteral;   // the maker's web site, 15 bytes
