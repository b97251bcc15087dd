#pragma once
// An invisible, windowless rectangle laid over a picture to make part of it
// clickable: it shows the hand cursor and its hint, and raises OnClick.

#include <windows.h>

#include <string>

#include "platform/forms/windowless.h"

class TDHyperArea : public TGraphicControl {
 public:
  TDHyperArea();

  // Draws nothing at run time; with csDesigning, a dotted rectangle along the bounds.
  void Paint(HDC dc) override;

  std::string Version() const { return "1.0"; }
  void SetVersion(const std::string&) {}
};

// Lets layouts name the class.
void RegisterHyperAreaClass();
