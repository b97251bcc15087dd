// Date and time text against Windows' own formatting (Wine's locale data), and the
// process-wide formats following the locale.
#include "platform/win32/locale_settings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/forms/application.h"

namespace {

SYSTEMTIME System(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME t = {};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  t.wSecond = static_cast<WORD>(second);
  // GetDateFormat wants the day of the week to match, or leaves it alone; give it.
  FILETIME file;
  SystemTimeToFileTime(&t, &file);
  FileTimeToSystemTime(&file, &t);
  return t;
}

std::string WindowsDate(LCID locale, const SYSTEMTIME& t, const char* picture) {
  char buffer[256] = {};
  GetDateFormatA(locale, picture ? 0 : DATE_SHORTDATE, &t, picture, buffer, sizeof buffer);
  return buffer;
}

std::string WindowsTime(LCID locale, const SYSTEMTIME& t, const char* picture) {
  char buffer[256] = {};
  GetTimeFormatA(locale, 0, &t, picture, buffer, sizeof buffer);
  return buffer;
}

const LCID kLocales[] = {0x0409, 0x0809, 0x0410, 0x0407, 0x040C, 0x0C0A, 0x0413, 0x041D, 0x0416, 0x0405, 0x0415};

const SYSTEMTIME kTimes[] = {
    System(2024, 12, 17, 15, 4, 5), System(2001, 3, 5, 9, 7, 8),  System(2000, 1, 9, 12, 0, 0),
    System(1999, 7, 31, 0, 30, 0),  System(2024, 2, 29, 23, 59, 59),
};

TEST(LocaleFormats, TextMatchesWindowsShortDateAndTimeOfEachLocale) {
  for (LCID locale : kLocales) {
    const TFormatSettings formats = LocaleFormatSettings(locale);
    for (const SYSTEMTIME& t : kTimes) {
      const std::string expected = WindowsDate(locale, t, nullptr) + " " + WindowsTime(locale, t, nullptr);
      EXPECT_EQ(DateTimeToText(ToDateTimeParts(t), formats), expected)
          << std::hex << "locale 0x" << locale << ": " << formats.ShortDateFormat << " / " << formats.LongTimeFormat;
    }
    // At midnight only the date.
    const SYSTEMTIME midnight = System(2024, 12, 17, 0, 0, 0);
    EXPECT_EQ(DateTimeToText(ToDateTimeParts(midnight), formats), WindowsDate(locale, midnight, nullptr));
  }
}

TEST(LocaleFormats, EachPictureElementMatchesWindows) {
  // Not "y" alone, which Wine pads to two digits and Windows documents otherwise;
  // nor a month name next to a day, which Wine gives in its genitive form.
  const char* const datePictures[] = {"d",  "dd",   "ddd", "dddd", "M",          "MM",        "MMM",
                                      "MMMM", "yy", "yyyy", "dd/MM/yyyy", "MMM yyyy", "'on' d", "d 'd''x'"};
  const char* const timePictures[] = {"h",  "hh", "H",  "HH",  "m",         "mm",      "s",
                                      "ss", "t",  "tt", "h:mm tt", "HH'h'mm", "tt hh:mm:ss"};
  for (LCID locale : {static_cast<LCID>(0x0409), static_cast<LCID>(0x0407), static_cast<LCID>(0x0410)}) {
    TFormatSettings formats = LocaleFormatSettings(locale);
    // Windows copies "/" and ":" as they are; so do the formats when they are the separators.
    formats.DateSeparator = '/';
    formats.TimeSeparator = ':';
    for (const SYSTEMTIME& t : kTimes) {
      for (const char* picture : datePictures) {
        EXPECT_EQ(FormatDate(ToDateTimeParts(t), picture, formats), WindowsDate(locale, t, picture))
            << std::hex << "locale 0x" << locale << " picture " << picture;
      }
      for (const char* picture : timePictures) {
        EXPECT_EQ(FormatTime(ToDateTimeParts(t), picture, formats), WindowsTime(locale, t, picture))
            << std::hex << "locale 0x" << locale << " picture " << picture;
      }
    }
  }
}

class ProcessFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Application().Handle()) Application().Initialize();
    char buffer[256] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, buffer, sizeof buffer);
    savedShortDate_ = buffer;
  }
  void TearDown() override {
    SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, savedShortDate_.c_str());
    ReloadFormatSettings();
  }
  // As Windows announces new regional settings.
  static void AnnounceSettings() {
    SendMessageA(Application().Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("intl"));
  }

 private:
  std::string savedShortDate_;
};

TEST_F(ProcessFormats, StartFromTheUsersLocale) {
  const TFormatSettings locale = LocaleFormatSettings(LOCALE_USER_DEFAULT);
  EXPECT_EQ(FormatSettings().ShortDateFormat, locale.ShortDateFormat);
  EXPECT_EQ(FormatSettings().DateSeparator, locale.DateSeparator);
  EXPECT_EQ(FormatSettings().LongTimeFormat, locale.LongTimeFormat);
  EXPECT_EQ(FormatSettings().TimeSeparator, locale.TimeSeparator);
}

TEST_F(ProcessFormats, ChangedRegionalSettingsReplaceTheProgramsOwnDateFormat) {
  FormatSettings().ShortDateFormat = "DD/MM/YYYY";
  FormatSettings().DateSeparator = '.';
  ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, "yyyy/MM/dd"));
  EXPECT_EQ(FormatSettings().ShortDateFormat, "DD/MM/YYYY") << "nothing changes before the announcement";
  AnnounceSettings();
  EXPECT_EQ(FormatSettings().ShortDateFormat, "yyyy/MM/dd");
  EXPECT_EQ(FormatSettings().DateSeparator, LocaleFormatSettings(LOCALE_USER_DEFAULT).DateSeparator);
}

TEST_F(ProcessFormats, OnlyTheRegionalSettingsAnnouncementReloadsThem) {
  // Moving the taskbar or changing the wallpaper is announced with the same
  // message; the program's own date format must survive those.
  struct Case {
    const char* what;
    WPARAM wParam;
    const char* area;  // the lParam text, or none
    bool reloads;
  } cases[] = {
      {"work area", SPI_SETWORKAREA, nullptr, false},
      {"wallpaper", SPI_SETDESKWALLPAPER, nullptr, false},
      {"policy", 0, "Policy", false},
      {"environment", 0, "Environment", false},
      {"regional settings", 0, "intl", true},
  };
  ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, "yyyy/MM/dd"));
  for (const Case& c : cases) {
    FormatSettings().ShortDateFormat = "DD/MM/YYYY";
    FormatSettings().DateSeparator = '.';
    SendMessageA(Application().Handle(), WM_SETTINGCHANGE, c.wParam, reinterpret_cast<LPARAM>(c.area));
    EXPECT_EQ(FormatSettings().ShortDateFormat, c.reloads ? "yyyy/MM/dd" : "DD/MM/YYYY") << c.what;
    if (!c.reloads) {
      EXPECT_EQ(FormatSettings().DateSeparator, '.') << c.what;
    }
  }
}

TEST_F(ProcessFormats, NowIsTheLocalDateAndTimeInTheProcesssFormats) {
  FormatSettings().ShortDateFormat = "DD/MM/YYYY";
  FormatSettings().DateSeparator = '.';
  FormatSettings().LongTimeFormat = "HH:mm:ss";
  for (int attempt = 0; attempt < 3; ++attempt) {
    SYSTEMTIME before = {}, after = {};
    GetLocalTime(&before);
    const std::string text = NowToText();
    GetLocalTime(&after);
    if (before.wSecond != after.wSecond) continue;  // the clock moved on meanwhile
    char expected[64];
    std::snprintf(expected, sizeof expected, "%02u.%02u.%04u", before.wDay, before.wMonth, before.wYear);
    std::string full = expected;
    if (before.wHour || before.wMinute || before.wSecond) {
      std::snprintf(expected, sizeof expected, " %02u:%02u:%02u", before.wHour, before.wMinute, before.wSecond);
      full += expected;
    }
    EXPECT_EQ(text, full);
    return;
  }
  FAIL() << "the clock never held still for a second";
}

}  // namespace
