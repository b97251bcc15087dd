#pragma once
// The message other programs post to make the running copy quit: registered by
// its name, so every program that registers the name gets the same number.

#include <windows.h>

// 0 until RegisterCloseMessage runs; the main form's message hook reads it.
extern UINT CloseMessage;

void RegisterCloseMessage();
