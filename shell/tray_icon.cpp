#include "shell/tray_icon.h"

#include <shellapi.h>

#include <cstring>
#include <cwchar>

#include "platform/win32/dpi.h"

namespace {

constexpr unsigned kRetryMs = 2000;

BOOL NotifyIcon(DWORD message, TrayIconDataV1& record) {
  return Shell_NotifyIconA(message, reinterpret_cast<PNOTIFYICONDATAA>(&record));
}

int IconWidth(HICON icon) {
  ICONINFO info = {};
  if (!GetIconInfo(icon, &info)) return 0;
  BitmapHandle mask(info.hbmMask), color(info.hbmColor);
  BITMAP bitmap = {};
  if (!GetObjectA(info.hbmMask, sizeof bitmap, &bitmap)) return 0;
  return bitmap.bmWidth;
}

}  // namespace

int SmallIconSizeFor(HWND window) {
  const int size = SystemMetricForDpi(SM_CXSMICON, WindowDpi(window));
  return size > 0 ? size : 16;
}

TrayIcon::~TrayIcon() {
  StopRetrying();
  Remove();
}

void TrayIcon::Add(TForm& form, UINT id, UINT callbackMessage, const std::string& tip) {
  form_ = &form;
  record_.cbSize = sizeof(TrayIconDataV1);
  record_.hWnd = form.Handle();
  record_.uID = id;
  record_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  record_.uCallbackMessage = callbackMessage;
  LoadPicture();
  SetTip(tip);
  wanted_ = true;
  TryToAdd();
}

void TrayIcon::SetTip(const std::string& tip) {
  const std::size_t length = tip.size() < sizeof record_.szTip ? tip.size() : sizeof record_.szTip - 1;
  std::memcpy(record_.szTip, tip.data(), length);
  record_.szTip[length] = '\0';
  if (added_) Modify(NIF_TIP);
}

void TrayIcon::Remove() {
  wanted_ = false;
  StopRetrying();
  if (!added_) return;
  added_ = false;
  NotifyIcon(NIM_DELETE, record_);
}

void TrayIcon::TaskbarCreated() {
  if (!wanted_) return;
  added_ = false;
  // The new taskbar may come at another scale than the old one.
  LoadPicture();
  TryToAdd();
}

void TrayIcon::DisplayChanged() {
  if (!wanted_) return;
  const int before = iconSize_;
  if (SmallIconSizeFor(record_.hWnd) == before && icon_) return;
  LoadPicture();
  if (added_) Modify(NIF_ICON);
}

bool TrayIcon::ShowWarningBalloon(const wchar_t* title, const wchar_t* text) {
  if (!added_) {
    std::wcsncpy(pendingTitle_, title, sizeof pendingTitle_ / sizeof(wchar_t) - 1);
    std::wcsncpy(pendingText_, text, sizeof pendingText_ / sizeof(wchar_t) - 1);
    return false;
  }
  NOTIFYICONDATAW data = {};
  // The layout of Windows 2000 on: the oldest that carries a balloon, and so the
  // one every shell since knows.
  data.cbSize = NOTIFYICONDATAW_V2_SIZE;
  data.hWnd = record_.hWnd;
  data.uID = record_.uID;
  data.uFlags = NIF_INFO;
  data.dwInfoFlags = NIIF_WARNING;
  data.uTimeout = 15000;  // only honoured before Vista; later shells time it themselves
  std::wcsncpy(data.szInfoTitle, title, sizeof data.szInfoTitle / sizeof(wchar_t) - 1);
  std::wcsncpy(data.szInfo, text, sizeof data.szInfo / sizeof(wchar_t) - 1);
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

void TrayIcon::TryToAdd() {
  if (!wanted_ || added_) return;
  // The shell says whether it took the icon; without a taskbar (at log-on,
  // while Explorer restarts) it does not, and only a later try can add it.
  // An icon the shell still has (a taskbar announced again without starting
  // afresh) refuses the adding but takes a change.
  added_ = NotifyIcon(NIM_ADD, record_) != FALSE || NotifyIcon(NIM_MODIFY, record_) != FALSE;
  if (!added_) {
    StartRetrying();
    return;
  }
  StopRetrying();
  if (pendingText_[0]) {
    ShowWarningBalloon(pendingTitle_, pendingText_);
    pendingText_[0] = pendingTitle_[0] = L'\0';
  }
}

void TrayIcon::StartRetrying() {
  if (retryTimer_ || !form_) return;
  retryTimer_ = form_->StartTimer(kRetryMs, [this] { TryToAdd(); });
}

void TrayIcon::StopRetrying() {
  if (retryTimer_ && form_) form_->StopTimer(retryTimer_);
  retryTimer_ = 0;
}

void TrayIcon::LoadPicture() {
  const int size = SmallIconSizeFor(record_.hWnd);
  // Of the resource's pictures, the system takes the one nearest to the size.
  auto* picture = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON, size, size, 0));
  if (!picture) return;
  icon_.Reset(picture);
  iconSize_ = IconWidth(picture);
  record_.hIcon = picture;
}

bool TrayIcon::Modify(UINT flags) {
  TrayIconDataV1 change = record_;
  change.uFlags = flags;
  return NotifyIcon(NIM_MODIFY, change) != FALSE;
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
