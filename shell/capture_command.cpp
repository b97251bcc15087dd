#include "shell/capture_command.h"

#include <memory>

#include "capture/delivery.h"
#include "capture/flash.h"
#include "capture/page_printer.h"
#include "capture/screen_capture.h"
#include "platform/win32/foreground.h"

void CaptureCommand::CaptureAndDeliver(TCaptureDestination destination, TSavePictureDialog& saveDialog,
                                       const std::function<TCaptureDestination()>& ask) {
  if (inProgress_) {
    // The capture's own window (the chooser, the save dialog) comes to the front;
    // the hidden main window is never activated for it.
    BringModalWindowForward();
    return;
  }
  inProgress_ = true;
  struct ClearFlag {
    bool& flag;
    ~ClearFlag() { flag = false; }
  } clear{inProgress_};

  // Grabbed before the notice exists, so the image never shows it.
  std::unique_ptr<TBitmap> image =
      CaptureScreenRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  // Shown for every capture, also one whose grab failed; it frees itself.
  CreateHostedForm<TFlashForm>(host_)->ShowModal();
  // A quit asked for while the notice or the chooser was up ends the capture too:
  // no page, file dialog or clipboard change after the program was told to go.
  if (!image || loop_.Terminated()) return;

  if (destination == cdAsk) {
    // The chooser takes the foreground itself as it shows.
    destination = ask ? ask() : cdAsk;
    if (loop_.Terminated()) return;
  }
  Deliver(destination, *image, saveDialog);
}

void CaptureCommand::Deliver(TCaptureDestination destination, const TBitmap& image,
                             TSavePictureDialog& saveDialog) {
  switch (destination) {
    case cdPrinter:
      PrintScreenImage(image);
      break;
    case cdClipboard:
      DeliverToClipboard(image, host_.OwnerWindow());
      break;
    case cdFile:
      DeliverToFile(image, saveDialog, host_.OwnerWindow());
      break;
    default:
      break;  // nothing chosen, or a code the program never writes
  }
}
