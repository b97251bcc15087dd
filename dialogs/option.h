#pragma once
// The options dialog: the default destination of captures, and the switch that
// turns the program off. It talks to the main form only through these callbacks.

#include <functional>

#include "platform/forms/form.h"
#include "platform/forms/radio_group.h"
#include "support/destination.h"

class TfrOpzioni : public TForm {
 public:
  TfrOpzioni();

  TRadioGroup* RadioGroup1 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TButton* Button3 = nullptr;

  std::function<TCaptureDestination()> CurrentDestination;
  std::function<void(TCaptureDestination)> SetDestination;
  std::function<void()> QuitProgram;

  void FormShow(TComponent* sender);
  void Button1Click(TComponent* sender);
  void Button2Click(TComponent* sender);
  void Button3Click(TComponent* sender);
};
