#pragma once
// What a control needs of the window it lies on (a form's client area, a page of
// a notebook): the window its own windows are children of, the font it inherits,
// and the painting and mouse of the windowless ones.

#include <windows.h>

class TGraphicControl;

class ControlParent {
 public:
  virtual HWND ParentHandle() const = 0;
  virtual HFONT ParentFont() const = 0;
  // Windowless controls are painted by their parent in the order they are added;
  // the last added lies on top.
  virtual void AddGraphicControl(TGraphicControl* control) = 0;

 protected:
  ~ControlParent() = default;
};
