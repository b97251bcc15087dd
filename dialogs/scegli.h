#pragma once
// The destination chooser: asks where one captured image goes. The pick travels
// back in FChoice, as a destination code; 0 means nothing was chosen.

#include <cstdint>

#include "platform/forms/form.h"

class TFrScegli : public TForm {
 public:
  TFrScegli();

  TBevel* Bevel1 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TButton* Button3 = nullptr;
  TButton* Button4 = nullptr;
  TLabel* Label1 = nullptr;

  std::uint8_t FChoice = 0;

  void FormCreate(TComponent* sender);
  void FormShow(TComponent* sender);
  void Button1Click(TComponent* sender);
  void Button2Click(TComponent* sender);
  void Button3Click(TComponent* sender);
  void Button4Click(TComponent* sender);
};
