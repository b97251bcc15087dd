#pragma once
// The plain Print Screen key as the program's hot key. Another program, a second
// copy or the Windows 11 Snipping Tool may have it: then the user is told once, in
// a balloon over the tray icon, and the registration is tried again every 2 s and
// at each change of system settings until it succeeds. Once had, the key is kept
// until the process ends.

#include <windows.h>

#include <functional>

#include "platform/forms/form.h"
#include "shell/tray_icon.h"
#include "support/print_key_notice.h"

class PrintKey {
 public:
  PrintKey() = default;
  PrintKey(const PrintKey&) = delete;
  PrintKey& operator=(const PrintKey&) = delete;
  ~PrintKey();

  // Registers the key on the form's window and tells the user, over the form's
  // tray icon, why it does not reach the program, if it does not.
  void Start(TForm& form, TrayIcon& icon);
  // WM_SETTINGCHANGE: the user may just have turned something off.
  void SettingChanged();
  // The icon's callback; true for the balloon's own notifications, which start
  // nothing. A click on the Snipping Tool's notice opens the keyboard settings.
  bool TrayNotification(LPARAM notification);

  bool ReachesProgram() const { return PrintKeyReachesProgram(told_, held_); }
  // Called when a later try takes the key.
  std::function<void()> OnTaken;

 private:
  void TryAgain();
  void StopRetrying();

  TForm* form_ = nullptr;
  UINT_PTR retryTimer_ = 0;
  bool held_ = false;
  PrintKeyCause told_ = PrintKeyCause::None;
};

// What the system shows of who has the key; `registered` is our own result.
PrintKeyFindings FindPrintKeyFindings(bool registered, HWND ownMainWindow);
