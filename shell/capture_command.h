#pragma once
// One capture of the screen, from the Print Screen key, the tray icon or the tray
// menu: the grab, the flash notice, the destination and the delivery.

#include <functional>

#include "platform/images/bitmap.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form_host.h"
#include "platform/win32/message_loop.h"
#include "support/destination.h"

class CaptureCommand {
 public:
  // The loop tells of a quit asked for during the capture. The host owns the
  // forms the capture shows and hears their errors; its window owns the
  // clipboard's new contents and the save dialog.
  CaptureCommand(TMessageLoop& loop, FormHost& host) : loop_(loop), host_(host) {}

  // Grabs the screen and sends the picture to destination; for cdAsk, ask
  // (the chooser) says where first. Captures never nest: while one runs, another
  // only brings the capture's own window forward. Errors go to the caller.
  void CaptureAndDeliver(TCaptureDestination destination, TSavePictureDialog& saveDialog,
                         const std::function<TCaptureDestination()>& ask);

 private:
  void Deliver(TCaptureDestination destination, const TBitmap& image, TSavePictureDialog& saveDialog);

  TMessageLoop& loop_;
  FormHost& host_;
  // True from the moment a capture begins until it has ended.
  bool inProgress_ = false;
};
