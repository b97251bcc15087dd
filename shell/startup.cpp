#include "shell/startup.h"

UINT CloseMessage = 0;

void RegisterCloseMessage() { CloseMessage = RegisterWindowMessageA("Chiudi_Fotoscatto_Dravonel"); }
