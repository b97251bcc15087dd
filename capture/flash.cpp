#include "capture/flash.h"

#include "capture/screen_capture.h"
#include "capture/wave_resource.h"

namespace {
constexpr WORD kShutterSound = 101;
}

TFlashForm::TFlashForm() : TForm("FlashForm") {
  // The notice only informs: keys typed while it is up go on to the window the
  // user works in.
  TakesActivation = false;
  Component("Animazione", &Animazione);
  Component("Timer1", &Timer1);
  Bind("FormCreate", [this](TComponent* s) { FormCreate(s); });
  BindClose("FormClose", [this](TComponent* s, TCloseAction& a) { FormClose(s, a); });
  Bind("FormDestroy", [this](TComponent* s) { FormDestroy(s); });
  Bind("Timer1Timer", [this](TComponent* s) { Timer1Timer(s); });
  BindMessage(WM_ERASEBKGND, [this](WPARAM w, LPARAM l) { return WMEraseBkgnd(w, l); });
}

void TFlashForm::FormCreate(TComponent*) {
  RECT work = {};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int width = Width(), height = Height();
  SetBounds(work.right - width, work.bottom - height, width, height);
  // Taken before the window is visible: the patch of screen it is about to cover.
  FBackground = CaptureScreenRect(Left, Top, width, height);
  FTicks = 0;
}

LRESULT TFlashForm::WMEraseBkgnd(WPARAM wParam, LPARAM) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  if (FBackground) {
    BitBlt(dc, 0, 0, ClientWidth, ClientHeight, FBackground->CanvasDc(), 0, 0, SRCCOPY);
  } else {
    // No copy of the screen: a plain white card still shows the flash.
    RECT r = {0, 0, ClientWidth, ClientHeight};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  return 0;
}

void TFlashForm::Timer1Timer(TComponent*) {
  ++FTicks;
  if (FTicks == 5) Close();
  if (FTicks == 1 && !PlayWaveResource(kShutterSound)) MessageBeep(0xFFFFFFFF);
}

void TFlashForm::FormClose(TComponent*, TCloseAction& action) { action = TCloseAction::caFree; }

void TFlashForm::FormDestroy(TComponent*) { FBackground.reset(); }
