#pragma once
// The hidden main form: it owns the tray icon, the Print Screen hot key, the
// main thread's message hook, the tray menu and the current destination.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/images/bitmap.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "shell/print_key.h"
#include "platform/win32/message_loop.h"
#include "shell/capture_command.h"
#include "shell/tray_icon.h"
#include "support/destination.h"
#include "support/program_names.h"

constexpr UINT WM_TRAYNOTIFY = kTrayMessage;
static_assert(WM_TRAYNOTIFY == WM_APP + 1, "the tray message is the first after WM_APP");

class TMainForm : public TForm {
 public:
  TMainForm();
  ~TMainForm() override;

  TPopupMenu* Popup = nullptr;
  TMenuItem* mnStampante = nullptr;
  TPrinterSetupDialog* PrinterSetupDialog = nullptr;
  TMenuItem* mnAbout = nullptr;
  TMenuItem* mnFotoscatto = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* mnOpzioni = nullptr;
  TSavePictureDialog* SavePictureDialog1 = nullptr;

  // The message hook ends before the components it reaches go.
  void BeforeDestruction() noexcept override;

  void FormCreate(TComponent* sender);
  void CommonMenuClick(TComponent* sender);
  LRESULT WMTrayNotify(WPARAM wParam, LPARAM lParam);
  void AppMessageHook(MSG& message, bool& handled);

  void CaptureAndDeliver();
  void QuitProgram();
  void LoadDestination();
  void SetDestination(TCaptureDestination code);
  TCaptureDestination Destination() const { return FDestination; }
  const TrayIcon& TrayIconOf() const { return FTrayIcon; }

  // The commands behind the menu entries that other forms provide.
  std::function<void()> ShowPrinterSetup;
  std::function<void()> ShowOptions;
  std::function<void()> ShowAboutBox;
  std::function<TCaptureDestination()> AskDestination;  // shows the chooser

 private:
  void ShowKeyTip();

  TrayIcon FTrayIcon;
  TCaptureDestination FDestination = cdAsk;
  bool FBusy = false;
  UINT taskbarCreated_ = 0;
  PrintKey printKey_;
  std::unique_ptr<CaptureCommand> capture_;
  MessageHookRegistration messageHook_;
};
