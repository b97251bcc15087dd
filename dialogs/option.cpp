#include "dialogs/option.h"

TfrOpzioni::TfrOpzioni() : TForm("frOpzioni") {
  Component("RadioGroup1", &RadioGroup1);
  Component("Button1", &Button1);
  Component("Button2", &Button2);
  Component("Button3", &Button3);
  Bind("FormShow", [this](TComponent* s) { FormShow(s); });
  Bind("Button1Click", [this](TComponent* s) { Button1Click(s); });
  Bind("Button2Click", [this](TComponent* s) { Button2Click(s); });
  Bind("Button3Click", [this](TComponent* s) { Button3Click(s); });
}

void TfrOpzioni::FormShow(TComponent*) {
  RadioGroup1->SetItemIndex(DestinationToItem(CurrentDestination ? CurrentDestination() : cdAsk));
  RadioGroup1->SetAsActiveControl();
}

void TfrOpzioni::Button1Click(TComponent*) {
  if (SetDestination) SetDestination(ItemToDestination(RadioGroup1->ItemIndex()));
  Close();
}

void TfrOpzioni::Button2Click(TComponent*) { Close(); }

void TfrOpzioni::Button3Click(TComponent*) {
  if (QuitProgram) QuitProgram();
}
