#pragma once
// What a control needs of the window it lies on (a form's client area, a page of
// a notebook): the window its own windows are children of, the font it inherits,
// and the windowless controls that window paints and routes the mouse to.

#include <windows.h>

class WindowlessControls;

class ControlParent {
 public:
  virtual HWND ParentHandle() const = 0;
  virtual HFONT ParentFont() const = 0;
  virtual WindowlessControls& Windowless() = 0;

 protected:
  ~ControlParent() = default;
};
