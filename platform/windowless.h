#pragma once
// Windowless controls: they have no window of their own; the window they lie on
// paints them in the order they were added.

#include <windows.h>

#include <vector>

#include "platform/controls.h"

class TGraphicControl : public TControl {
 public:
  void CreateHandle(ControlParent& parent) override;
  bool Owns(HWND) const override { return false; }
  virtual void Paint(HDC dc) = 0;
  void Invalidate(bool erase);
  HWND ParentWindow() const { return parent_; }

 protected:
  HWND parent_ = nullptr;
};

// The windowless controls of one window.
class WindowlessControls {
 public:
  void Add(TGraphicControl* control) { controls_.push_back(control); }
  void Clear() { controls_.clear(); }
  // Paints those that overlap the dirty rectangle, bottom first.
  void Paint(HDC dc, const RECT& dirty) const;

 private:
  std::vector<TGraphicControl*> controls_;
};
