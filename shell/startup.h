#pragma once

#include <windows.h>

// The message number other programs post to make the running copy quit.
extern UINT CloseMessage;

void RegisterCloseMessage();

// Dates print as day.month.year with two-digit day and month and four-digit year;
// the time keeps the locale's format.
void InitDateFormat();
