#include "shell/close_message.h"

#include "support/program_names.h"

UINT CloseMessage = 0;

void RegisterCloseMessage() { CloseMessage = RegisterWindowMessageA(kCloseMessageName); }
