#pragma once
// The tray icon's balloon notification. The icon itself is added and removed with
// the first layout of the shell's record; a balloon needs the later layout, so it
// is sent in a record of its own, made for that one call.

#include <windows.h>

// Shows a balloon with the warning icon over the icon (window, id); false when the
// shell refused it (no icon, no taskbar).
bool ShowWarningBalloon(HWND window, UINT iconId, const wchar_t* title, const wchar_t* text);

// The shell's notifications about a balloon (shown, hidden, timed out, clicked),
// which arrive through the icon's callback message like the mouse's.
bool IsBalloonNotification(LPARAM notification);
bool IsBalloonClick(LPARAM notification);
