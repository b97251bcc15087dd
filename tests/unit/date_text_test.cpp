#include <gtest/gtest.h>

#include <string>

#include "platform/base/format_settings.h"

namespace {

DateTimeParts At(int year, int month, int day, int hour, int minute, int second) {
  DateTimeParts t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

// The program's own date format with a locale's time format.
TFormatSettings ProgramFormats(const std::string& longTime, char timeSeparator = ':') {
  TFormatSettings s;
  s.ShortDateFormat = "DD/MM/YYYY";
  s.DateSeparator = '.';
  s.LongTimeFormat = longTime;
  s.TimeSeparator = timeSeparator;
  return s;
}

TEST(DateTimeToText, ShortDateThenBlankAndLongTimeUnlessMidnight) {
  struct Case {
    const char* what;
    DateTimeParts when;
    TFormatSettings formats;
    const char* expected;
  };
  const Case cases[] = {
      {"24-hour locale", At(2024, 12, 17, 15, 4, 5), ProgramFormats("HH:mm:ss"), "17.12.2024 15:04:05"},
      {"leading zeros in day and month", At(2001, 3, 5, 9, 7, 8), ProgramFormats("HH:mm:ss"), "05.03.2001 09:07:08"},
      {"midnight: the date alone, no blank", At(2024, 12, 17, 0, 0, 0), ProgramFormats("HH:mm:ss"), "17.12.2024"},
      {"one second after midnight", At(2024, 12, 17, 0, 0, 1), ProgramFormats("HH:mm:ss"), "17.12.2024 00:00:01"},
      {"one minute after midnight", At(2024, 12, 17, 0, 1, 0), ProgramFormats("H:mm:ss"), "17.12.2024 0:01:00"},
      {"12-hour locale", At(2024, 12, 17, 15, 4, 5), ProgramFormats("h:mm:ss tt"), "17.12.2024 3:04:05 PM"},
      {"half past midnight on a 12-hour clock", At(2024, 1, 2, 0, 30, 0), ProgramFormats("h:mm:ss tt"),
       "02.01.2024 12:30:00 AM"},
      {"noon", At(2024, 1, 2, 12, 0, 0), ProgramFormats("hh:mm:ss t"), "02.01.2024 12:00:00 P"},
      {"two-digit 12-hour", At(2024, 1, 2, 9, 5, 0), ProgramFormats("hh:mm:ss tt"), "02.01.2024 09:05:00 AM"},
      {"designator first", At(2024, 1, 2, 21, 5, 0), ProgramFormats("tt h:mm:ss"), "02.01.2024 PM 9:05:00"},
      {"one-digit minutes and seconds", At(2024, 1, 2, 21, 5, 3), ProgramFormats("H:m:s"), "02.01.2024 21:5:3"},
      {"the locale's time separator", At(2024, 1, 2, 21, 5, 3), ProgramFormats("HH:mm:ss", '.'),
       "02.01.2024 21.05.03"},
      {"quoted text stays", At(2024, 1, 2, 21, 5, 3), ProgramFormats("HH'h'mm 'o''clock'"),
       "02.01.2024 21h05 o'clock"},
      {"four-digit year with leading zeros", At(987, 6, 30, 1, 2, 3), ProgramFormats("HH:mm:ss"),
       "30.06.0987 01:02:03"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateTimeToText(c.when, c.formats), c.expected) << c.what;
}

TEST(FormatDate, LocaleShortDateFormats) {
  TFormatSettings english;
  TFormatSettings german;
  german.DateSeparator = '.';
  german.ShortMonthNames[11] = "Dez";
  german.LongDayNames[2] = "Dienstag";
  TFormatSettings dashes;
  dashes.DateSeparator = '-';
  struct Case {
    const char* format;
    const TFormatSettings* formats;
    DateTimeParts when;
    const char* expected;
  };
  const DateTimeParts tuesday = At(2024, 12, 17, 15, 4, 5);
  const DateTimeParts early = At(2005, 3, 5, 0, 0, 0);
  const Case cases[] = {
      {"M/d/yyyy", &english, tuesday, "12/17/2024"},
      {"M/d/yyyy", &english, early, "3/5/2005"},
      {"dd/MM/yyyy", &dashes, early, "05-03-2005"},  // "/" is the separator
      {"dd.MM.yy", &german, early, "05.03.05"},      // "." is itself
      {"d.M.y", &german, early, "5.3.5"},
      {"yyyy-MM-dd", &english, tuesday, "2024-12-17"},
      {"dd MMM yyyy", &german, tuesday, "17 Dez 2024"},
      {"dddd, MMMM d", &german, tuesday, "Dienstag, December 17"},
      {"ddd d", &english, At(2024, 3, 3, 0, 0, 0), "Sun 3"},
      {"ddd", &english, At(2000, 2, 29, 0, 0, 0), "Tue"},
      {"ddd", &english, At(1900, 3, 1, 0, 0, 0), "Thu"},
      {"DD/MM/YYYY", &german, tuesday, "17.12.2024"},  // letters in either case
      {"'Date:' dd/MM", &english, tuesday, "Date: 17/12"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDate(c.when, c.format, *c.formats), c.expected) << c.format;
}

}  // namespace
