#pragma once
// The application's error box: every exception that leaves an event handler, a
// window procedure or another callback into the program ends here.

#include <windows.h>

#include <string>

// The owner window and the caption of the boxes (the application's title).
void SetErrorBoxOwner(HWND owner, const std::string& caption);

// Shows the exception being handled. Call only from a catch block. Neither
// allocates: the list of windows held off while the box is up gives up, and
// leaves them enabled, when memory has run out (thread_windows.h).
void ShowCurrentException() noexcept;
void ShowErrorBox(const char* text) noexcept;
