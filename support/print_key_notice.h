#pragma once
// Why the Print Screen key does not reach the program, as far as it can tell, and
// what the tray balloon says about it. Plain logic: it reads nothing itself.

#include <cstdint>

// What the program finds at start-up.
struct PrintKeyFindings {
  // HKCU\Control Panel\Keyboard\PrintScreenKeyForSnippingEnabled, a DWORD.
  bool snippingValuePresent = false;
  std::uint32_t snippingValue = 0;
  // The system's real version (not the one a missing manifest entry fakes).
  std::uint32_t majorVersion = 0;
  std::uint32_t buildNumber = 0;
  bool registered = false;   // our RegisterHotKey succeeded
  bool anotherCopy = false;  // another copy's main window exists
};

enum class PrintKeyCause {
  None,          // the key is ours: nothing to tell
  SnippingTool,  // the Snipping Tool takes the key before any hot key
  AnotherCopy,   // a second copy of this program holds it
  OtherProgram,  // someone else registered it
};

// Windows 11 2022 Update: from this build on a missing value means the switch is on.
constexpr std::uint32_t kSnippingDefaultOnBuild = 22621;

bool SnippingToolHasTheKey(const PrintKeyFindings& findings);
PrintKeyCause PrintKeyCauseOf(const PrintKeyFindings& findings);

// The balloon's text for a cause (UTF-16, under the shell's 256-character limit);
// null for None.
const wchar_t* PrintKeyNoticeText(PrintKeyCause cause);
