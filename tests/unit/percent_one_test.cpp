#include <gtest/gtest.h>

#include <string>

#include "support/percent_one.h"

namespace {

TEST(ReplacePercentOne, PutsTheAddressInPlaceOfEachPlaceholderOnly) {
  const std::string url = "http://www.example.com/";
  struct Case {
    const char* label;
    std::string templ;
    std::string url;
    std::string result;
  };
  const Case cases[] = {
      {"one, quoted by the template", "\"browser.exe\" \"%1\"", url,
       "\"browser.exe\" \"http://www.example.com/\""},
      {"two", "[%1|%1]", url, "[" + url + "|" + url + "]"},
      {"side by side", "%1%1", "ab", "abab"},
      {"none", "browser.exe -nohome", url, "browser.exe -nohome"},
      {"the whole template", "%1", url, url},
      {"at the very end", "open %1", url, "open " + url},
      {"empty template", "", url, ""},
      {"empty address", "a%1b%1c", "", "abc"},
      // The search goes on after the inserted address.
      {"an address holding %1", "(%1)(%1)", "x%1y", "(x%1y)(x%1y)"},
      {"an address ending in %", "%11", "50%", "50%1"},
      {"a % before the placeholder", "%%1", "u", "%u"},
      {"no other placeholder", "%0 %2 %L %* %%", url, "%0 %2 %L %* %%"},
      {"a lone % at the end", "a%", url, "a%"},
      {"nothing quoted or escaped", "%1", "a b\"c%20d\\e", "a b\"c%20d\\e"},
      {"bytes above 127", "\xE8 %1", "caff\xE8", "\xE8 caff\xE8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplacePercentOne(c.templ, c.url), c.result) << c.label;
  }
}

}  // namespace
