#include "shell/date_format.h"

#include "platform/win32/locale_settings.h"

void InitDateFormat() {
  TFormatSettings& formats = FormatSettings();
  formats.ShortDateFormat = "DD/MM/YYYY";
  formats.DateSeparator = '.';
}
