#pragma once
// The camera-flash notice: a borderless window in the bottom-right corner of the
// work area that shows the flash animation over a copy of the screen behind it,
// plays the shutter sound on its first tick and closes itself on the fifth.

#include <memory>

#include "platform/images/bitmap.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"
#include "platform/forms/timer.h"

class TFlashForm : public TForm {
 public:
  TFlashForm();

  TImage* Animazione = nullptr;
  TTimer* Timer1 = nullptr;

  void FormCreate(TComponent* sender);
  void FormClose(TComponent* sender, TCloseAction& action);
  void FormDestroy(TComponent* sender);
  void Timer1Timer(TComponent* sender);
  LRESULT WMEraseBkgnd(WPARAM wParam, LPARAM lParam);

 private:
  std::unique_ptr<TBitmap> FBackground;
  int FTicks = 0;
};
