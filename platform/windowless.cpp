#include "platform/windowless.h"

// TGraphicControl

void TGraphicControl::CreateHandle(ControlParent& parent) {
  parent_ = parent.ParentHandle();
  parent.AddGraphicControl(this);
}

void TGraphicControl::Invalidate(bool erase) {
  if (!parent_) return;
  RECT r = {Left, Top, Left + Width, Top + Height};
  InvalidateRect(parent_, &r, erase ? TRUE : FALSE);
}

// WindowlessControls

void WindowlessControls::Paint(HDC dc, const RECT& dirty) const {
  for (TGraphicControl* control : controls_) {
    RECT bounds = {control->Left, control->Top, control->Left + control->Width, control->Top + control->Height};
    RECT overlap;
    if (IntersectRect(&overlap, &bounds, &dirty)) control->Paint(dc);
  }
}
