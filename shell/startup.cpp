#include "shell/startup.h"

#include "platform/locale_settings.h"

UINT CloseMessage = 0;

void RegisterCloseMessage() { CloseMessage = RegisterWindowMessageA("Chiudi_Fotoscatto_Dravonel"); }

void InitDateFormat() {
  TFormatSettings& formats = FormatSettings();
  formats.ShortDateFormat = "DD/MM/YYYY";
  formats.DateSeparator = '.';
}
