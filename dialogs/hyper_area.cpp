#include "dialogs/hyper_area.h"

#include <memory>

#include "platform/forms/component_classes.h"

TDHyperArea::TDHyperArea() {
  Cursor = crHandPoint;
  Height = 100;
  Width = 100;
}

void TDHyperArea::Paint(HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  if (ComponentState & csDesigning) {
    RECT bounds = {0, 0, Width, Height};
    DrawFocusRect(dc, &bounds);
  }
}

void RegisterHyperAreaClass() {
  RegisterComponentClass("TDHyperArea", [] { return std::make_unique<TDHyperArea>(); });
}
