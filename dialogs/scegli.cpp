#include "dialogs/scegli.h"

#include "support/destination.h"
#include "support/literals.h"

TFrScegli::TFrScegli() : TForm("FrScegli") {
  Component("Bevel1", &Bevel1);
  Component("Button1", &Button1);
  Component("Button2", &Button2);
  Component("Button3", &Button3);
  Component("Button4", &Button4);
  Component("Label1", &Label1);
  Bind("FormCreate", [this](TComponent* s) { FormCreate(s); });
  Bind("FormShow", [this](TComponent* s) { FormShow(s); });
  // The layout's numbered names: Button1 is the printer, 2 the file, 3 the clipboard, 4 cancel.
  Bind("Button1Click", [this](TComponent* s) { Button1Click(s); });
  Bind("Button2Click", [this](TComponent* s) { Button2Click(s); });
  Bind("Button3Click", [this](TComponent* s) { Button3Click(s); });
  Bind("Button4Click", [this](TComponent* s) { Button4Click(s); });
}

void TFrScegli::FormCreate(TComponent*) { Label1->SetCaption(UnscrambleText(kChooserTextLiteral)); }

void TFrScegli::FormShow(TComponent*) {
  FChoice = cdAsk;
  Button1->SetAsActiveControl();
}

void TFrScegli::Button1Click(TComponent*) {
  FChoice = cdPrinter;
  Close();
}

void TFrScegli::Button2Click(TComponent*) {
  FChoice = cdFile;
  Close();
}

void TFrScegli::Button3Click(TComponent*) {
  FChoice = cdClipboard;
  Close();
}

void TFrScegli::Button4Click(TComponent*) { Close(); }
