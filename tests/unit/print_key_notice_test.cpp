// Why the Print Screen key is not the program's, from what it found at start-up.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "support/print_key_notice.h"

namespace {

// One set of findings at start-up and the cause it must lead to. value means nothing while
// valuePresent is false, and registered false means that the key was already taken.
struct Case {
  const char* what;
  bool valuePresent;
  std::uint32_t value;
  std::uint32_t major;
  std::uint32_t build;
  bool registered;
  bool anotherCopy;
  PrintKeyCause expected;
};

using C = PrintKeyCause;

// The rows fix an order of precedence. The switch comes first: a stored value decides, and without
// one it counts as on in the rows from build 22621 up, but not at 22000. Only then does a failed
// registration count, and anotherCopy decides who is named. So value 1 with a second copy running
// gives SnippingTool, and value 0 gives AnotherCopy.
const Case kCases[] = {
    {"free key, Windows 7, no value", false, 0, 6, 7601, true, false, C::None},
    {"free key, Windows 10 1809, no value: the switch is off there", false, 0, 10, 17763, true, false, C::None},
    {"free key, Wine's Windows 10", false, 0, 10, 18362, true, false, C::None},
    {"free key, Windows 11 21H2, no value: default still off", false, 0, 10, 22000, true, false, C::None},
    {"free key, Windows 11 22H2, no value: default on", false, 0, 10, 22621, true, false, C::SnippingTool},
    {"free key, a later Windows 11, no value", false, 0, 10, 26100, true, false, C::SnippingTool},
    {"free key, value 1 on Windows 7", true, 1, 6, 7601, true, false, C::SnippingTool},
    {"free key, value 1 on Windows 10", true, 1, 10, 19045, true, false, C::SnippingTool},
    {"free key, value 0 on Windows 11 22H2", true, 0, 10, 22621, true, false, C::None},
    {"taken, value 0 on Windows 11", true, 0, 10, 22631, false, false, C::OtherProgram},
    {"taken, no value, Windows 7", false, 0, 6, 7601, false, false, C::OtherProgram},
    {"taken by a second copy", false, 0, 6, 7601, false, true, C::AnotherCopy},
    {"taken by a second copy, value 0 on Windows 11", true, 0, 10, 22621, false, true, C::AnotherCopy},
    {"taken by a second copy, but the switch comes first", true, 1, 10, 22621, false, true, C::SnippingTool},
    {"taken, default-on Windows 11: the switch comes first", false, 0, 10, 22621, false, false, C::SnippingTool},
    {"version unknown (read failed), no value, taken", false, 0, 0, 0, false, false, C::OtherProgram},
};

TEST(PrintKeyCause, FollowsTheSwitchTheBuildTheRegistrationAndASecondCopy) {
  for (const Case& c : kCases) {
    PrintKeyFindings f;
    f.snippingValuePresent = c.valuePresent;
    f.snippingValue = c.value;
    f.majorVersion = c.major;
    f.buildNumber = c.build;
    f.registered = c.registered;
    f.anotherCopy = c.anotherCopy;
    EXPECT_EQ(PrintKeyCauseOf(f), c.expected) << c.what;
  }
}

// Findings with only the version filled in, for the texts that depend on nothing else.
PrintKeyFindings On(std::uint32_t major, std::uint32_t build) {
  PrintKeyFindings f;
  f.majorVersion = major;
  f.buildNumber = build;
  return f;
}

// A cause without a notice gives a null pointer, from which a std::wstring must not be built, so
// it becomes an empty text. The default version is Windows 11 22H2.
std::wstring Text(PrintKeyCause cause, std::uint32_t major = 10, std::uint32_t build = 22621) {
  const wchar_t* text = PrintKeyNoticeText(cause, On(major, build));
  return text ? text : L"";
}

// Splits at each line feed and keeps empty pieces: a text ending in a line feed gives an empty
// last line, which the test of the lines then reports.
std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

// The systems a notice can be shown on, with the name of the tool the switch opens.
struct System {
  const char* what;
  std::uint32_t major;
  std::uint32_t build;
  const wchar_t* tool;
};
// The rows stand on both sides of each change of name: 17134 and 17763, then 21999 and 22000. An
// unknown version, 0, gets the same name as Windows 7.
const System kSystems[] = {
    {"Windows 7 (a value 1 left there)", 6, 7601, L"Strumento di cattura"},
    {"Windows 10 before 1809 (no switch yet)", 10, 17134, L"Strumento di cattura"},
    {"Windows 10 1809, where the switch came", 10, 17763, L"Cattura e annota"},
    {"Wine's Windows 10", 10, 18362, L"Cattura e annota"},
    {"Windows 10 22H2", 10, 19045, L"Cattura e annota"},
    {"the last build before Windows 11", 10, 21999, L"Cattura e annota"},
    {"Windows 11 21H2", 10, 22000, L"Strumento di cattura"},
    {"Windows 11 22H2", 10, 22621, L"Strumento di cattura"},
    {"version unknown", 0, 0, L"Strumento di cattura"},
};

TEST(PrintKeyNotice, NamesTheToolTheSwitchOpensOnWindows10And11) {
  for (const System& s : kSystems) {
    EXPECT_STREQ(SnippingToolName(On(s.major, s.build)), s.tool) << s.what;
    const std::wstring text = Text(C::SnippingTool, s.major, s.build);
    EXPECT_NE(text.find(s.tool), std::wstring::npos) << s.what;
    // Compared as a std::wstring, because two wchar_t pointers would compare addresses. The name
    // that does not apply must not turn up anywhere in the text.
    const wchar_t* other = std::wstring(s.tool) == L"Cattura e annota" ? L"Strumento di cattura" : L"Cattura e annota";
    EXPECT_EQ(text.find(other), std::wstring::npos) << s.what;
  }
  // Position 0 means that the text begins with this sentence. The article changes with the tool:
  // "lo" stands before Strumento di cattura and is absent before Cattura e annota.
  EXPECT_EQ(Text(C::SnippingTool, 10, 19045).find(L"Il tasto Stamp apre Cattura e annota."), 0u);
  EXPECT_EQ(Text(C::SnippingTool, 10, 22621).find(L"Il tasto Stamp apre lo Strumento di cattura."), 0u);
}

// Wine drew a balloon's text on one line, 1146 pixels wide, cut on a 1024-pixel
// screen: every text comes in lines short enough for any screen.
TEST(PrintKeyNotice, EveryTextComesInLinesOfAtMost48Characters) {
  for (const System& s : kSystems) {
    // None is left out because it has no text, and the check for two lines would fail on it.
    for (C cause : {C::SnippingTool, C::AnotherCopy, C::OtherProgram}) {
      const std::wstring text = Text(cause, s.major, s.build);
      const std::vector<std::wstring> lines = Lines(text);
      EXPECT_GE(lines.size(), 2u) << s.what;
      for (const std::wstring& line : lines) {
        EXPECT_LE(line.size(), kNoticeLineLimit) << s.what;
        EXPECT_FALSE(line.empty()) << s.what;
        EXPECT_NE(line.front(), L' ') << s.what;
        EXPECT_NE(line.back(), L' ') << s.what;
      }
      // Lines splits at the line feed alone, so a carriage return would stay at the end of a line,
      // where the checks for spaces do not see it.
      EXPECT_EQ(text.find(L'\r'), std::wstring::npos) << s.what;
    }
  }
}

TEST(PrintKeyNotice, EachCauseNamesTheKeyItsReasonAndTheDoubleClick) {
  EXPECT_TRUE(Text(C::None).empty());
  for (C cause : {C::SnippingTool, C::AnotherCopy, C::OtherProgram}) {
    // Uses the default version, so the tool is called Strumento di cattura in the checks below.
    const std::wstring text = Text(cause);
    // The shell's balloon holds 255 characters and a terminating zero.
    EXPECT_LT(text.size(), 256u);
    EXPECT_NE(text.find(L"Stamp"), std::wstring::npos);
    EXPECT_NE(text.find(L"doppio clic"), std::wstring::npos);
  }
  EXPECT_NE(Text(C::SnippingTool).find(L"Strumento di cattura"), std::wstring::npos);
  EXPECT_NE(Text(C::SnippingTool).find(L"Impostazioni > Accessibilit\u00E0 > Tastiera"), std::wstring::npos);
  EXPECT_NE(Text(C::AnotherCopy).find(L"Fotoscatto \u00E8 gi\u00E0 in esecuzione"), std::wstring::npos);
  EXPECT_NE(Text(C::OtherProgram).find(L"altro programma"), std::wstring::npos);
  // When another program holds the key, the notice must not put the blame on the Windows tool.
  EXPECT_EQ(Text(C::OtherProgram).find(L"Strumento di cattura"), std::wstring::npos);
}

TEST(PrintKeyTip, SaysTheKeyIsTakenWhileItDoesNotReachTheProgram) {
  const struct {
    const char* what;
    // told is the cause given at start-up and held is whether the program has the key now. The two
    // can disagree: a key first held by another program may have been taken since, and then held
    // decides. Only SnippingTool outweighs it, since the switch takes the key even from a program
    // that registered it.
    C told;
    bool held;
    bool reaches;
  } cases[] = {
      {"held, nothing told", C::None, true, true},
      {"held by another program at start, taken since", C::OtherProgram, true, true},
      {"held by a second copy at start, taken since", C::AnotherCopy, true, true},
      {"still held by another program", C::OtherProgram, false, false},
      {"still held by a second copy", C::AnotherCopy, false, false},
      {"registered, but the switch takes the key first", C::SnippingTool, true, false},
  };
  for (const auto& c : cases) EXPECT_EQ(PrintKeyReachesProgram(c.told, c.held), c.reaches) << c.what;

  // The tip is a narrow string, unlike the notices, so its length below is counted in bytes.
  EXPECT_EQ(TrayTipText(true), "Fotoscatto: premi Stamp per fotografare lo schermo");
  // Code page 1252: the e with a grave accent is one byte, 0xE8.
  EXPECT_EQ(TrayTipText(false), "Fotoscatto: Stamp \xE8 occupato; doppio clic per fotografare");
  for (bool reaches : {true, false}) {
    // The icon record holds 63 characters and a terminating zero.
    EXPECT_LE(TrayTipText(reaches).size(), 63u);
    // std::string counts a zero byte like any other, so the length check would not notice one, yet
    // a reader of zero-terminated text would stop there.
    EXPECT_EQ(TrayTipText(reaches).find('\0'), std::string::npos);
  }
}

}  // namespace
