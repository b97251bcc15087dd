#pragma once
// The process-wide date and time formats: loaded from the user's locale when first
// used, changed by the program as it likes, and loaded again from the locale when
// Windows announces new regional settings (the application object does that).

#include <windows.h>

#include <string>

#include "platform/base/format_settings.h"

TFormatSettings LocaleFormatSettings(LCID locale);

TFormatSettings& FormatSettings();
void ReloadFormatSettings();

// The current local date and time in the process-wide formats.
// A system time as the formatter takes it.
DateTimeParts ToDateTimeParts(const SYSTEMTIME& time);

std::string NowToText();
