#include "shell/main_form.h"

#include <shellapi.h>

#include <memory>

#include "platform/win32/foreground.h"
#include "platform/win32/registry.h"
#include "platform/win32/startup_marks.h"
#include "shell/close_message.h"
#include "shell/crash_report.h"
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
    FTrayIcon.TaskbarCreated();
    return LRESULT(0);
  });
  // A hidden window gets no WM_DPICHANGED; a change of scale comes as these.
  BindMessage(WM_SETTINGCHANGE, [this](WPARAM, LPARAM) {
    FTrayIcon.DisplayChanged();
    printKey_.SettingChanged();
    return LRESULT(0);
  });
  BindMessage(WM_DISPLAYCHANGE, [this](WPARAM, LPARAM) {
    FTrayIcon.DisplayChanged();
    return LRESULT(0);
  });
}

TMainForm::~TMainForm() { FTrayIcon.Remove(); }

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

  StartupMark("MainForm", "icon made");
  FTrayIcon.Add(*this, kTrayIconId, WM_TRAYNOTIFY, UnscrambleText(kTooltipLiteral));
  RemoveTrayIconOnCrash(FTrayIcon.Record());
  StartupMark("MainForm", "icon added");
  printKey_.OnTaken = [this] { ShowKeyTip(); };
  printKey_.Start(*this, FTrayIcon);
  ShowKeyTip();
  StartupMark("MainForm", "key");
  LoadDestination();
  StartupMark("MainForm", "destination");
}

// The tooltip is what the user has left to read once the balloon has gone: while
// Print Screen does not reach the program it says so instead of naming the key.
void TMainForm::ShowKeyTip() {
  const std::string tip = TrayTipText(printKey_.ReachesProgram());
  if (tip != FTrayIcon.Record().szTip) FTrayIcon.SetTip(tip);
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
  FTrayIcon.Remove();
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
