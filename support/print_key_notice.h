#pragma once
// Why the Print Screen key does not reach the program, as far as it can tell, and
// what the tray balloon says about it. Plain logic: it reads nothing itself.

#include <cstddef>
#include <cstdint>
#include <string>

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

// Windows 11's first build: from it on the switch opens the "Strumento di cattura";
// Windows 10 (from build 17763, where the switch came) names it "Cattura e annota".
constexpr std::uint32_t kWindows11FirstBuild = 22000;
constexpr std::uint32_t kSnippingSwitchFirstBuild = 17763;

// What the tool the switch opens is called on the system found, as the balloon's
// sentence names it.
const wchar_t* SnippingToolName(const PrintKeyFindings& findings);

// The longest line of a balloon's text. Windows shows a balloon's line breaks as
// they are; Wine draws a text without them on one line as wide as the text, past
// the edge of a small screen.
constexpr std::size_t kNoticeLineLimit = 48;

// The balloon's text for a cause on the system found (UTF-16, under the shell's
// 256-character limit, in lines of at most kNoticeLineLimit); null for None.
const wchar_t* PrintKeyNoticeText(PrintKeyCause cause, const PrintKeyFindings& findings);

// Whether Print Screen reaches the program now: it holds the key, and the switch
// told of at start-up (which Windows applies only at the next sign-in) does not
// take it first.
bool PrintKeyReachesProgram(PrintKeyCause toldAtStart, bool held);

// The tray icon's tooltip (ANSI, code page 1252, within the icon record's 63
// characters): the usual one while the key reaches the program, and while it
// does not, that the key is taken and a double-click still captures.
std::string TrayTipText(bool keyReachesProgram);
