#pragma once
// How dates and times become text: the formats the locale (or the program) sets,
// and the formatter. Pure C++, so it is checked natively.

#include <array>
#include <string>

struct TFormatSettings {
  // d, dd (day), ddd, dddd (day name), M, MM (month), MMM, MMMM (month name), y, yy,
  // yyyy (year), letters in either case; "/" stands for DateSeparator.
  std::string ShortDateFormat = "M/d/yyyy";
  char DateSeparator = '/';
  // h, hh (12-hour clock), H, HH (24-hour), m, mm, s, ss, t, tt (AM/PM designator);
  // ":" stands for TimeSeparator.
  std::string LongTimeFormat = "h:mm:ss tt";
  char TimeSeparator = ':';
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  // In both formats, text in single or double quotes is copied as it is.
  std::array<std::string, 12> ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                "July",    "August",   "September", "October", "November", "December"};
  std::array<std::string, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};  // Sunday first
  std::array<std::string, 7> LongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
};

struct DateTimeParts {
  int year = 1;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;   // 0 to 23
  int minute = 0;
  int second = 0;
};

// The date in the short date format; then, unless the time is exactly 00:00:00,
// a blank and the time in the long time format.
std::string DateTimeToText(const DateTimeParts& when, const TFormatSettings& formats);

std::string FormatDate(const DateTimeParts& when, const std::string& format, const TFormatSettings& formats);
std::string FormatTime(const DateTimeParts& when, const std::string& format, const TFormatSettings& formats);
