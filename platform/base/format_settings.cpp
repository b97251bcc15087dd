#include "platform/base/format_settings.h"

#include <cctype>
#include <cstddef>

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string Padded(int value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

// How many times the letter at `at` repeats, in either case.
std::size_t RunLength(const std::string& format, std::size_t at) {
  std::size_t end = at + 1;
  while (end < format.size() && Lower(format[end]) == Lower(format[at])) ++end;
  return end - at;
}

// Copies quoted text and moves past it; a doubled single quote inside single quotes
// is one quote.
std::size_t CopyQuoted(const std::string& format, std::size_t at, std::string& out) {
  const char quote = format[at];
  std::size_t i = at + 1;
  while (i < format.size()) {
    if (format[i] == quote) {
      if (quote == '\'' && i + 1 < format.size() && format[i + 1] == '\'') {
        out += '\'';
        i += 2;
        continue;
      }
      return i + 1;
    }
    out += format[i++];
  }
  return i;
}

// 0 is Sunday; the Gregorian calendar.
int DayOfWeek(int year, int month, int day) {
  static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + offsets[(month - 1) % 12] + day) % 7;
}

}  // namespace

std::string FormatDate(const DateTimeParts& when, const std::string& format, const TFormatSettings& formats) {
  std::string out;
  const std::size_t monthIndex = static_cast<std::size_t>((when.month + 11) % 12);
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    if (c == '\'' || c == '"') {
      i = CopyQuoted(format, i, out);
      continue;
    }
    if (c == '/') {
      out += formats.DateSeparator;
      ++i;
      continue;
    }
    const char letter = Lower(c);
    if (letter != 'd' && letter != 'm' && letter != 'y' && letter != 'g') {
      out += c;
      ++i;
      continue;
    }
    const std::size_t n = RunLength(format, i);
    i += n;
    if (letter == 'd') {
      const auto weekday = static_cast<std::size_t>(DayOfWeek(when.year, when.month, when.day));
      if (n == 1) out += std::to_string(when.day);
      else if (n == 2) out += Padded(when.day, 2);
      else if (n == 3) out += formats.ShortDayNames[weekday];
      else out += formats.LongDayNames[weekday];
    } else if (letter == 'm') {
      if (n == 1) out += std::to_string(when.month);
      else if (n == 2) out += Padded(when.month, 2);
      else if (n == 3) out += formats.ShortMonthNames[monthIndex];
      else out += formats.LongMonthNames[monthIndex];
    } else if (letter == 'y') {
      if (n == 1) out += std::to_string(when.year % 100);
      else if (n == 2) out += Padded(when.year % 100, 2);
      else out += Padded(when.year, 4);
    }
    // 'g', the era, is empty for the Gregorian calendar.
  }
  return out;
}

std::string FormatTime(const DateTimeParts& when, const std::string& format, const TFormatSettings& formats) {
  std::string out;
  const bool afternoon = when.hour >= 12;
  const int hour12 = when.hour % 12 == 0 ? 12 : when.hour % 12;
  const std::string& designator = afternoon ? formats.TimePMString : formats.TimeAMString;
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    if (c == '\'' || c == '"') {
      i = CopyQuoted(format, i, out);
      continue;
    }
    if (c == ':') {
      out += formats.TimeSeparator;
      ++i;
      continue;
    }
    if (c != 'h' && c != 'H' && Lower(c) != 'm' && Lower(c) != 's' && Lower(c) != 't') {
      out += c;
      ++i;
      continue;
    }
    // h and H differ in case, so they are separate runs.
    std::size_t n = 1;
    if (c == 'h' || c == 'H') {
      while (i + n < format.size() && format[i + n] == c) ++n;
    } else {
      n = RunLength(format, i);
    }
    i += n;
    if (c == 'h') {
      out += n == 1 ? std::to_string(hour12) : Padded(hour12, 2);
    } else if (c == 'H') {
      out += n == 1 ? std::to_string(when.hour) : Padded(when.hour, 2);
    } else if (Lower(c) == 'm') {
      out += n == 1 ? std::to_string(when.minute) : Padded(when.minute, 2);
    } else if (Lower(c) == 's') {
      out += n == 1 ? std::to_string(when.second) : Padded(when.second, 2);
    } else if (n == 1) {
      out += designator.substr(0, 1);
    } else {
      out += designator;
    }
  }
  return out;
}

std::string DateTimeToText(const DateTimeParts& when, const TFormatSettings& formats) {
  std::string text = FormatDate(when, formats.ShortDateFormat, formats);
  if (when.hour != 0 || when.minute != 0 || when.second != 0) {
    text += ' ';
    text += FormatTime(when, formats.LongTimeFormat, formats);
  }
  return text;
}
