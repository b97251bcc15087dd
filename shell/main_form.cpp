#include "shell/main_form.h"

#include <shellapi.h>

#include <cstring>
#include <memory>

#include "capture/delivery.h"
#include "capture/flash.h"
#include "capture/page_printer.h"
#include "capture/screen_capture.h"
#include "platform/application.h"
#include "platform/foreground.h"
#include "platform/registry.h"
#include "shell/startup.h"
#include "support/literals.h"
#include "support/program_names.h"

namespace {

// True from the moment a capture begins until it has ended; captures never nest.
bool CaptureInProgress = false;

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
  HandleMessage(WM_TRAYNOTIFY, [this](WPARAM w, LPARAM l) { return WMTrayNotify(w, l); });
  // The shell announces a new taskbar after it restarts; the icon must be added again.
  taskbarCreated_ = RegisterWindowMessageA("TaskbarCreated");
  HandleMessage(taskbarCreated_, [this](WPARAM, LPARAM) {
    if (iconAdded_) AddTrayIcon();
    return LRESULT(0);
  });
  HandleMessage(WM_SETTINGCHANGE, [this](WPARAM, LPARAM) {
    printKey_.SettingChanged();
    return LRESULT(0);
  });
}

TMainForm::~TMainForm() { RemoveTrayIcon(); }

void TMainForm::FormCreate(TComponent*) {
  FBusy = false;
  Application().OnMessage = [this](MSG& message, bool& handled) { AppMessageHook(message, handled); };

  icon_.Reset(static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON, 16, 16, 0)));
  FTrayIconData.cbSize = sizeof(TrayIconDataV1);
  FTrayIconData.hWnd = Handle();
  FTrayIconData.uID = kTrayIconId;
  FTrayIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  FTrayIconData.uCallbackMessage = WM_TRAYNOTIFY;
  FTrayIconData.hIcon = icon_.Get();
  const std::string tip = UnscrambleText(kTooltipLiteral).substr(0, sizeof(FTrayIconData.szTip) - 1);
  std::memcpy(FTrayIconData.szTip, tip.c_str(), tip.size() + 1);

  AddTrayIcon();
  iconAdded_ = true;
  printKey_.Start(*this, kTrayIconId);
  LoadDestination();
}

void TMainForm::AddTrayIcon() {
  Shell_NotifyIconA(NIM_ADD, reinterpret_cast<PNOTIFYICONDATAA>(&FTrayIconData));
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
  Application().Terminate();
}

void TMainForm::CaptureAndDeliver() {
  if (CaptureInProgress) {
    // The capture's own window (the chooser, the save dialog) comes to the front;
    // the hidden main window is never activated for it.
    BringModalWindowForward();
    return;
  }
  CaptureInProgress = true;
  struct ClearFlag {
    ~ClearFlag() { CaptureInProgress = false; }
  } clear;

  // Grabbed before the notice exists, so the image never shows it.
  std::unique_ptr<TBitmap> image =
      CaptureScreenRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  // Shown for every capture, also one whose grab failed; it frees itself.
  Application().CreateForm<TFlashForm>()->ShowModal();
  // A quit asked for while the notice or the chooser was up ends the capture too:
  // no page, file dialog or clipboard change after the program was told to go.
  if (!image || Application().Terminated()) return;

  TCaptureDestination destination = FDestination;
  if (destination == cdAsk) {
    // The chooser takes the foreground itself as it shows.
    destination = AskDestination ? AskDestination() : cdAsk;
    if (Application().Terminated()) return;
  }
  Deliver(destination, *image);
}

void TMainForm::Deliver(TCaptureDestination destination, const TBitmap& image) {
  switch (destination) {
    case cdPrinter:
      PrintScreenImage(image);
      break;
    case cdClipboard:
      DeliverToClipboard(image, Application().Handle());
      break;
    case cdFile:
      DeliverToFile(image, *SavePictureDialog1, Application().Handle());
      break;
    default:
      break;  // nothing chosen, or a code the program never writes
  }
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
