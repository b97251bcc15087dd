#pragma once
// The program's icon in the notification area: its record, its adding (again
// every 2 s while the shell refuses it, as at log-on before the taskbar is ready,
// and whenever a new taskbar announces itself), its picture at the small-icon
// size of the current scale, its tooltip, its balloon and its removal.

#include <windows.h>

#include <string>

#include "platform/forms/form.h"
#include "platform/win32/handles.h"

// The first, 88-byte layout of the shell's notification-icon record.
struct TrayIconDataV1 {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  CHAR szTip[64];
};
static_assert(sizeof(TrayIconDataV1) == 88, "the record the icon is added and removed with");

class TrayIcon {
 public:
  TrayIcon() = default;
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;
  ~TrayIcon();

  // Fills the record for the form's window and adds the icon, or starts trying.
  void Add(TForm& form, UINT id, UINT callbackMessage, const std::string& tip);
  // The tooltip, cut to the record's 63 characters; shown at once if the icon is there.
  void SetTip(const std::string& tip);
  void Remove();

  // The registered "TaskbarCreated": a new taskbar holds none of the old icons.
  void TaskbarCreated();
  // WM_SETTINGCHANGE and WM_DISPLAYCHANGE: the scale may have changed, and with
  // it the size of the picture the taskbar shows.
  void DisplayChanged();

  // A balloon with the warning icon. Asked for before the icon could be added,
  // it shows once the icon is there. False when the shell refused it now.
  bool ShowWarningBalloon(const wchar_t* title, const wchar_t* text);

  bool Added() const { return added_; }
  const TrayIconDataV1& Record() const { return record_; }
  UINT Id() const { return record_.uID; }
  // The width of the picture the record holds, in pixels.
  int IconSize() const { return iconSize_; }

 private:
  void TryToAdd();
  void StartRetrying();
  void StopRetrying();
  void LoadPicture();
  bool Modify(UINT flags);

  TForm* form_ = nullptr;
  TrayIconDataV1 record_ = {};
  IconHandle icon_;
  int iconSize_ = 0;
  bool wanted_ = false;
  bool added_ = false;
  UINT_PTR retryTimer_ = 0;
  // The balloon asked for before the icon was there; the shell's own sizes.
  wchar_t pendingTitle_[64] = {};
  wchar_t pendingText_[256] = {};
};

// The small-icon size for the scale of the window's monitor.
int SmallIconSizeFor(HWND window);

// The shell's notifications about a balloon (shown, hidden, timed out, clicked),
// which arrive through the icon's callback message like the mouse's.
bool IsBalloonNotification(LPARAM notification);
bool IsBalloonClick(LPARAM notification);
