#include "platform/win32/locale_settings.h"

namespace {

std::string LocaleText(LCID locale, LCTYPE item, const std::string& fallback) {
  char buffer[256] = {};
  const int length = GetLocaleInfoA(locale, item, buffer, sizeof buffer);
  if (length <= 1) return fallback;
  return std::string(buffer, static_cast<std::size_t>(length - 1));
}

char LocaleChar(LCID locale, LCTYPE item, char fallback) {
  const std::string text = LocaleText(locale, item, "");
  return text.empty() ? fallback : text[0];
}

}  // namespace

TFormatSettings LocaleFormatSettings(LCID locale) {
  TFormatSettings s;
  s.ShortDateFormat = LocaleText(locale, LOCALE_SSHORTDATE, s.ShortDateFormat);
  s.DateSeparator = LocaleChar(locale, LOCALE_SDATE, s.DateSeparator);
  s.LongTimeFormat = LocaleText(locale, LOCALE_STIMEFORMAT, s.LongTimeFormat);
  s.TimeSeparator = LocaleChar(locale, LOCALE_STIME, s.TimeSeparator);
  // A locale without designators (a 24-hour one) has empty ones.
  s.TimeAMString = LocaleText(locale, LOCALE_S1159, "");
  s.TimePMString = LocaleText(locale, LOCALE_S2359, "");
  for (int i = 0; i < 12; ++i) {
    const auto at = static_cast<std::size_t>(i);
    s.ShortMonthNames[at] = LocaleText(locale, LOCALE_SABBREVMONTHNAME1 + i, s.ShortMonthNames[at]);
    s.LongMonthNames[at] = LocaleText(locale, LOCALE_SMONTHNAME1 + i, s.LongMonthNames[at]);
  }
  // The locale counts days from Monday; the formats from Sunday.
  for (int i = 0; i < 7; ++i) {
    const auto at = static_cast<std::size_t>((i + 1) % 7);
    s.ShortDayNames[at] = LocaleText(locale, LOCALE_SABBREVDAYNAME1 + i, s.ShortDayNames[at]);
    s.LongDayNames[at] = LocaleText(locale, LOCALE_SDAYNAME1 + i, s.LongDayNames[at]);
  }
  return s;
}

TFormatSettings& FormatSettings() {
  static TFormatSettings settings = LocaleFormatSettings(LOCALE_USER_DEFAULT);
  return settings;
}

void ReloadFormatSettings() { FormatSettings() = LocaleFormatSettings(LOCALE_USER_DEFAULT); }

DateTimeParts ToDateTimeParts(const SYSTEMTIME& time) {
  DateTimeParts parts;
  parts.year = time.wYear;
  parts.month = time.wMonth;
  parts.day = time.wDay;
  parts.hour = time.wHour;
  parts.minute = time.wMinute;
  parts.second = time.wSecond;
  return parts;
}

std::string NowToText() {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  return DateTimeToText(ToDateTimeParts(now), FormatSettings());
}
