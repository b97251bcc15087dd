#include "shell/startup.h"

#include "platform/win32/locale_settings.h"
#include "support/program_names.h"

UINT CloseMessage = 0;

void RegisterCloseMessage() { CloseMessage = RegisterWindowMessageA(kCloseMessageName); }

void InitDateFormat() {
  TFormatSettings& formats = FormatSettings();
  formats.ShortDateFormat = "DD/MM/YYYY";
  formats.DateSeparator = '.';
}
