#include "shell/tray_balloon.h"

#include <shellapi.h>

#include <cwchar>

bool ShowWarningBalloon(HWND window, UINT iconId, const wchar_t* title, const wchar_t* text) {
  NOTIFYICONDATAW data = {};
  // The layout of Windows 2000 on: the oldest that carries a balloon, and so the
  // one every shell since knows.
  data.cbSize = NOTIFYICONDATAW_V2_SIZE;
  data.hWnd = window;
  data.uID = iconId;
  data.uFlags = NIF_INFO;
  data.dwInfoFlags = NIIF_WARNING;
  data.uTimeout = 15000;  // only honoured before Vista; later shells time it themselves
  std::wcsncpy(data.szInfoTitle, title, sizeof data.szInfoTitle / sizeof(wchar_t) - 1);
  std::wcsncpy(data.szInfo, text, sizeof data.szInfo / sizeof(wchar_t) - 1);
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

bool IsBalloonNotification(LPARAM notification) {
  switch (notification) {
    case NIN_BALLOONSHOW:
    case NIN_BALLOONHIDE:
    case NIN_BALLOONTIMEOUT:
    case NIN_BALLOONUSERCLICK:
      return true;
    default:
      return false;
  }
}

bool IsBalloonClick(LPARAM notification) { return notification == NIN_BALLOONUSERCLICK; }
