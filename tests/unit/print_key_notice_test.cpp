// Why the Print Screen key is not the program's, from what it found at start-up.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "support/print_key_notice.h"

namespace {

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

std::wstring Text(PrintKeyCause cause) {
  const wchar_t* text = PrintKeyNoticeText(cause);
  return text ? text : L"";
}

TEST(PrintKeyNotice, EachCauseNamesTheKeyItsReasonAndTheDoubleClick) {
  EXPECT_EQ(PrintKeyNoticeText(C::None), nullptr);
  for (C cause : {C::SnippingTool, C::AnotherCopy, C::OtherProgram}) {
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
  EXPECT_EQ(Text(C::OtherProgram).find(L"Strumento di cattura"), std::wstring::npos);
}

}  // namespace
