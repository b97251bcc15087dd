#pragma once
// The about box: a borderless window on a navy strip showing the Italian or the
// English page. Click areas switch the language or open the maker's web site; a
// press elsewhere on the picture, or Esc, closes it. The page shown last is the
// one the next opening shows.

#include <windows.h>

#include <cstdint>

#include "dialogs/hyper_area.h"
#include "platform/forms/container.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"

class TAboutForm : public TForm {
 public:
  TAboutForm();

  TNotebook* Notebook1 = nullptr;
  TImage* ImgItaliano = nullptr;
  TImage* ImgEnglish = nullptr;
  TDHyperArea* lnkItaliano = nullptr;
  TDHyperArea* lnkEnglish = nullptr;
  TDHyperArea* lnkURLGrandeIT = nullptr;
  TDHyperArea* lnkURLPiccoloIT = nullptr;
  TDHyperArea* lnkURLPiccoloEN = nullptr;
  TDHyperArea* lnkURLGrandeEN = nullptr;

  void FormKeyDown(TComponent* sender, WORD& key, TShiftState shift);
  void FormCreate(TComponent* sender);
  void ImageMouseDown(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y);
  void lnkItalianoClick(TComponent* sender);
  void lnkEnglishClick(TComponent* sender);
  void lnkURLClick(TComponent* sender);

 private:
  void SetLanguagePage(std::uint8_t language);

  std::uint8_t FLanguage = 0;  // the page selected last: 0 none yet, 1 Italiano, 2 English
};
