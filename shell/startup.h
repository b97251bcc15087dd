#pragma once

#include <windows.h>

// The message number other programs post to make the running copy quit.
extern UINT CloseMessage;

void RegisterCloseMessage();
