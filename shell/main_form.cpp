#include "shell/main_form.h"

#include <shellapi.h>

#include <cstring>
#include <memory>

#include "platform/win32/foreground.h"
#include "platform/win32/registry.h"
#include "platform/win32/startup_marks.h"
#include "shell/close_message.h"
#include "support/literals.h"
#include "support/print_key_notice.h"
#include "support/program_names.h"

namespace {

// A press of a mouse button on the icon, or a double-click; not a move or a release.
bool IsIconClick(LPARAM mouseMessage) {
  switch (mouseMessage) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

}  // namespace

TMainForm::TMainForm() : TForm("MainForm") {
  Component("Popup", &Popup);
  Component("mnStampante", &mnStampante);
  Component("PrinterSetupDialog", &PrinterSetupDialog);
  Component("mnAbout", &mnAbout);
  Component("mnFotoscatto", &mnFotoscatto);
  Component("N1", &N1);
  Component("mnOpzioni", &mnOpzioni);
  Component("SavePictureDialog1", &SavePictureDialog1);
  Bind("FormCreate", [this](TComponent* s) { FormCreate(s); });
  Bind("CommonMenuClick", [this](TComponent* s) { CommonMenuClick(s); });
  BindMessage(WM_TRAYNOTIFY, [this](WPARAM w, LPARAM l) { return WMTrayNotify(w, l); });
  // The shell announces a new taskbar after it restarts; the icon must be added again.
  taskbarCreated_ = RegisterWindowMessageA("TaskbarCreated");
  BindMessage(taskbarCreated_, [this](WPARAM, LPARAM) {
    if (iconAdded_) AddTrayIcon();
    return LRESULT(0);
  });
  BindMessage(WM_SETTINGCHANGE, [this](WPARAM, LPARAM) {
    printKey_.SettingChanged();
    return LRESULT(0);
  });
}

TMainForm::~TMainForm() { RemoveTrayIcon(); }

void TMainForm::BeforeDestruction() noexcept {
  messageHook_.End();
  TForm::BeforeDestruction();
}

void TMainForm::FormCreate(TComponent*) {
  FBusy = false;
  capture_ = std::make_unique<CaptureCommand>(MessageLoop(), Host());
  // The hook's errors (a capture of the Print Screen key) go to this form's host,
  // as its window's do.
  messageHook_ = MessageLoop().SetMessageHook(
      *this, [this](MSG& message, bool& handled) { AppMessageHook(message, handled); });

  icon_.Reset(static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON, 16, 16, 0)));
  FTrayIconData.cbSize = sizeof(TrayIconDataV1);
  FTrayIconData.hWnd = Handle();
  FTrayIconData.uID = kTrayIconId;
  FTrayIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  FTrayIconData.uCallbackMessage = WM_TRAYNOTIFY;
  FTrayIconData.hIcon = icon_.Get();
  const std::string tip = UnscrambleText(kTooltipLiteral).substr(0, sizeof(FTrayIconData.szTip) - 1);
  std::memcpy(FTrayIconData.szTip, tip.c_str(), tip.size() + 1);

  StartupMark("MainForm", "icon made");
  AddTrayIcon();
  iconAdded_ = true;
  StartupMark("MainForm", "icon added");
  printKey_.OnTaken = [this] { ShowKeyTip(); };
  printKey_.Start(*this, kTrayIconId);
  ShowKeyTip();
  StartupMark("MainForm", "key");
  LoadDestination();
  StartupMark("MainForm", "destination");
}

void TMainForm::AddTrayIcon() {
  Shell_NotifyIconA(NIM_ADD, reinterpret_cast<PNOTIFYICONDATAA>(&FTrayIconData));
}

// The tooltip is what the user has left to read once the balloon has gone: while
// Print Screen does not reach the program it says so instead of naming the key.
void TMainForm::ShowKeyTip() {
  const std::string tip = TrayTipText(printKey_.ReachesProgram()).substr(0, sizeof(FTrayIconData.szTip) - 1);
  if (tip == FTrayIconData.szTip) return;
  std::memcpy(FTrayIconData.szTip, tip.c_str(), tip.size() + 1);
  if (!iconAdded_) return;
  TrayIconDataV1 change = FTrayIconData;
  change.uFlags = NIF_TIP;
  Shell_NotifyIconA(NIM_MODIFY, reinterpret_cast<PNOTIFYICONDATAA>(&change));
}

void TMainForm::RemoveTrayIcon() {
  if (!iconAdded_) return;
  iconAdded_ = false;
  Shell_NotifyIconA(NIM_DELETE, reinterpret_cast<PNOTIFYICONDATAA>(&FTrayIconData));
}

void TMainForm::AppMessageHook(MSG& message, bool& handled) {
  if (message.message == WM_HOTKEY) {
    handled = true;
    CaptureAndDeliver();
  } else if (message.message == CloseMessage) {
    handled = true;
    QuitProgram();
  }
}

LRESULT TMainForm::WMTrayNotify(WPARAM, LPARAM lParam) {
  if (printKey_.TrayNotification(lParam)) return 0;
  if (FBusy) {
    // A menu command holds the program: the icon starts nothing, but a click on
    // it finds the command's window (or an error box over it) for a user who lost
    // it behind other windows. The about box has no taskbar button and is not on top.
    if (IsIconClick(lParam)) BringModalWindowForward();
    return 0;
  }
  // So does a click while a capture's own window (the chooser, the save dialog)
  // is up: the user may have minimised it, and it has no taskbar entry.
  if (lParam == WM_LBUTTONDOWN && BringModalWindowForward()) return 0;
  POINT cursor = {};
  GetCursorPos(&cursor);
  if (lParam == WM_LBUTTONDBLCLK) {
    CaptureAndDeliver();
  } else if (lParam == WM_RBUTTONDOWN) {
    ForegroundForMenu(Handle());
    Popup->Popup(cursor.x, cursor.y, Handle());
  }
  return 0;
}

void TMainForm::CommonMenuClick(TComponent* sender) {
  if (FBusy) {
    BringModalWindowForward();
    return;
  }
  FBusy = true;
  struct ClearBusy {
    bool& busy;
    ~ClearBusy() { busy = false; }
  } clear{FBusy};
  if (sender == mnFotoscatto) {
    CaptureAndDeliver();
  } else if (sender == mnStampante) {
    if (ShowPrinterSetup) ShowPrinterSetup();
  } else if (sender == mnOpzioni) {
    if (ShowOptions) ShowOptions();
  } else if (sender == mnAbout) {
    if (ShowAboutBox) ShowAboutBox();
  }
}

void TMainForm::QuitProgram() {
  RemoveTrayIcon();
  MessageLoop().Terminate();
}

void TMainForm::CaptureAndDeliver() {
  if (capture_) capture_->CaptureAndDeliver(FDestination, *SavePictureDialog1, AskDestination);
}

void TMainForm::LoadDestination() {
  TRegistry registry(/*lazyWrite=*/true);
  if (!registry.OpenKey(kSettingsKey, true)) return;
  if (!registry.ValueExists(kDestinationValue)) registry.WriteInteger(kDestinationValue, cdPrinter);
  const std::int32_t stored = registry.ReadInteger(kDestinationValue);
  SetDestination(static_cast<TCaptureDestination>(stored & 0xFF));
}

void TMainForm::SetDestination(TCaptureDestination code) {
  if (code == FDestination) return;
  // Holds for the rest of the run even if storing it fails.
  FDestination = code;
  TRegistry registry(/*lazyWrite=*/false);
  if (!registry.OpenKey(kSettingsKey, true)) return;
  registry.WriteInteger(kDestinationValue, code);
}
