#include "dialogs/about.h"

#include "dialogs/placement.h"
#include "support/literals.h"
#include "support/web_link.h"

TAboutForm::TAboutForm() : TForm("AboutForm") {
  RegisterHyperAreaClass();
  Component("Notebook1", &Notebook1);
  Component("ImgItaliano", &ImgItaliano);
  Component("ImgEnglish", &ImgEnglish);
  Component("lnkItaliano", &lnkItaliano);
  Component("lnkEnglish", &lnkEnglish);
  Component("lnkURLGrandeIT", &lnkURLGrandeIT);
  Component("lnkURLPiccoloIT", &lnkURLPiccoloIT);
  Component("lnkURLPiccoloEN", &lnkURLPiccoloEN);
  Component("lnkURLGrandeEN", &lnkURLGrandeEN);
  BindKey("FormKeyDown", [this](TComponent* s, WORD& key, TShiftState shift) { FormKeyDown(s, key, shift); });
  Bind("FormCreate", [this](TComponent* s) { FormCreate(s); });
  BindMouse("ImageMouseDown", [this](TComponent* s, TMouseButton b, TShiftState shift, int x, int y) {
    ImageMouseDown(s, b, shift, x, y);
  });
  Bind("lnkItalianoClick", [this](TComponent* s) { lnkItalianoClick(s); });
  Bind("lnkEnglishClick", [this](TComponent* s) { lnkEnglishClick(s); });
  Bind("lnkURLClick", [this](TComponent* s) { lnkURLClick(s); });
}

void TAboutForm::FormKeyDown(TComponent*, WORD& key, TShiftState) {
  if (key == VK_ESCAPE) Close();
}

void TAboutForm::FormCreate(TComponent*) {
  RECT work = {};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const WindowPlace place = CentreInWorkArea(work.left, work.top, work.right, work.bottom, Width(), Height());
  SetBounds(place.left, place.top, Width(), Height());
  SetLanguagePage(1);
}

void TAboutForm::ImageMouseDown(TComponent*, TMouseButton, TShiftState, int, int) { Close(); }

void TAboutForm::lnkItalianoClick(TComponent*) { SetLanguagePage(1); }

void TAboutForm::lnkEnglishClick(TComponent*) { SetLanguagePage(2); }

void TAboutForm::lnkURLClick(TComponent*) { OpenWebLink(UnscrambleText(kWebAddressLiteral)); }

void TAboutForm::SetLanguagePage(std::uint8_t language) {
  if (language == FLanguage || language == 0) return;
  FLanguage = language;
  Notebook1->SetActivePage(language == 1 ? "Italiano" : "English");
}
