#include <gtest/gtest.h>

#include <string>

#include "support/literals.h"
#include "support/scrambler.h"

namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

TEST(ParseCodeList, ReadsOneBytePerHashInOrder) {
  struct Case {
    const char* literal;
    std::string bytes;
  };
  const Case cases[] = {
      {"", ""},
      {"no hash at all", ""},
      {"#65#66#67", "ABC"},
      {"junk before#65#66", "AB"},  // text before the first "#" is dropped
      {"#65#", Bytes({65, 0})},     // trailing "#" is a zero byte
      {"##65", Bytes({0, 65})},     // "##" is a zero byte too
      {"#65x#66", Bytes({0, 66})},  // another character after the digits
      {"#300", Bytes({44})},        // low eight bits only
      {"#-1", Bytes({255})},
      {"#+7", Bytes({7})},
      {"# 7", Bytes({7})},    // leading blanks are skipped
      {"#7 ", Bytes({0})},    // trailing ones are not
      {"#$41", Bytes({0x41})},
      {"#x41#X42", "AB"},
      {"#0x41#0X42", "AB"},
      {"#$FFFFFFFF", Bytes({255})},
      {"#$100000000", Bytes({0})},  // does not fit in 32 bits
      {"#$", Bytes({0})},
      {"#0x", Bytes({0})},
      {"#-$41", Bytes({0})},  // a sign belongs to decimal numbers only
      {"#2147483647", Bytes({255})},
      {"#-2147483648", Bytes({0})},
      {"#2147483648", Bytes({0})},  // outside the signed 32-bit range
      {"#-2147483649", Bytes({0})},
      {"#-", Bytes({0})},
      {"#+", Bytes({0})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCodeList(c.literal), c.bytes) << "literal: " << c.literal;
  }
}

TEST(TransformText, EmptyTextGivesEmptyResult) {
  EXPECT_EQ(TransformText("", 0x33, true), "");
  EXPECT_EQ(TransformText("", 0x33, false), "");
  EXPECT_EQ(UnscrambleText(""), "");
  EXPECT_EQ(UnscrambleText("nothing here"), "");
}

TEST(TransformText, RoundTripsEveryLengthAndByteValue) {
  for (std::size_t n = 1; n <= 320; ++n) {
    std::string clear(n, '\0');
    for (std::size_t i = 0; i < n; ++i) clear[i] = static_cast<char>((i * 37 + n) & 0xFF);
    clear[0] = static_cast<char>(n % 2 ? 0 : 255);
    const std::string literal = FormatCodeList(TransformText(clear, kProgramKey, true));
    ASSERT_EQ(UnscrambleText(literal), clear) << "length " << n;
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(UnscrambleText(FormatCodeList(TransformText(all, kProgramKey, true))), all);
}

TEST(TransformText, PositionTermRepeatsEvery128AndKeyFollowsLengthModulo128) {
  const std::string clear(300, 'q');
  const std::string scrambled = TransformText(clear, kProgramKey, true);
  for (std::size_t i = 0; i + 128 < clear.size(); ++i) EXPECT_EQ(scrambled[i], scrambled[i + 128]) << i;

  // Lengths 5 and 133 share the effective key, so their first five bytes agree.
  EXPECT_EQ(TransformText(std::string(5, 'z'), kProgramKey, true),
            TransformText(std::string(133, 'z'), kProgramKey, true).substr(0, 5));
  // Lengths 5 and 6 do not.
  EXPECT_NE(TransformText(std::string(5, 'z'), kProgramKey, true),
            TransformText(std::string(6, 'z'), kProgramKey, true).substr(0, 5));
}

TEST(TransformText, OnlyTheKeysLowSevenBitsCount) {
  const std::string clear = "Fotoscatto";
  EXPECT_EQ(TransformText(clear, 0x12, true), TransformText(clear, 0x92, true));
  const std::string literal = FormatCodeList(TransformText(clear, 0x12, true));
  const std::string other = UnscrambleWithKey(literal, 0x13);
  EXPECT_EQ(other.size(), clear.size());
  EXPECT_NE(other, clear);
}

TEST(ProgramLiterals, HaveTheirLengthsAndTwoOrThreeDigitGroups) {
  struct Case {
    const char* name;
    const char* literal;
    std::size_t length;
  };
  const Case cases[] = {{"tooltip", kTooltipLiteral, 50},
                        {"tooltip while the key is taken", kKeyBusyTooltipLiteral, 57},
                        {"side text", kSideTextLiteral, 60},
                        {"chooser text", kChooserTextLiteral, 187},
                        {"web address", kWebAddressLiteral, 15}};
  for (const Case& c : cases) {
    const std::string literal = c.literal;
    EXPECT_EQ(UnscrambleText(literal).size(), c.length) << c.name;
    std::size_t groups = 0;
    for (std::size_t pos = literal.find('#'); pos != std::string::npos;) {
      std::size_t next = literal.find('#', pos + 1);
      std::size_t digits = (next == std::string::npos ? literal.size() : next) - pos - 1;
      EXPECT_TRUE(digits == 2 || digits == 3) << c.name << " group " << groups;
      ++groups;
      pos = next;
    }
    EXPECT_EQ(groups, c.length) << c.name;
    // Re-encoding the clear text gives the literal back: it was made with this key.
    EXPECT_EQ(FormatCodeList(TransformText(UnscrambleText(literal), kProgramKey, true)), literal) << c.name;
  }
  EXPECT_EQ(UnscrambleText(kWebAddressLiteral), "www.dravonel.it");
  EXPECT_EQ(UnscrambleText(kTooltipLiteral).find('\0'), std::string::npos);
}

}  // namespace
