#pragma once
// Windowless controls: they have no window of their own. The window they lie on
// paints them in the order they were added (the last one on top), gives the
// mouse to the topmost visible, enabled one under the pointer, sets its cursor
// and shows its hint.

#include <windows.h>

#include <vector>

#include "platform/controls.h"
#include "platform/handles.h"

class WindowlessControls;

class TGraphicControl : public TControl {
 public:
  void CreateHandle(ControlParent& parent) override;
  bool Owns(HWND) const override { return false; }
  // Draws the control; the device context's origin is the control's top left
  // corner and drawing is clipped to its bounds.
  virtual void Paint(HDC dc) = 0;
  void Invalidate(bool erase);
  HWND ParentWindow() const { return parent_; }
  void SetBounds(int left, int top, int width, int height) override;

 protected:
  void StateChanged() override;

  HWND parent_ = nullptr;
  WindowlessControls* layer_ = nullptr;
};

// The windowless controls of one window.
class WindowlessControls {
 public:
  WindowlessControls() = default;
  WindowlessControls(const WindowlessControls&) = delete;
  WindowlessControls& operator=(const WindowlessControls&) = delete;

  void Add(HWND window, TGraphicControl* control);
  // Forgets the controls and removes the hints, before the controls go.
  void Clear();

  // Paints those that overlap the dirty rectangle, bottom first.
  void Paint(HDC dc, const RECT& dirty) const;

  // The topmost visible, enabled control at a point of the window, or none.
  TGraphicControl* ControlAt(int x, int y) const;

  // Mouse messages and WM_SETCURSOR of the window; true when one was handled
  // here, with the window procedure's result.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  // Shows each hint that a visible, enabled control with ShowHint has, after the
  // system's usual pause, when the pointer rests on it.
  void UpdateHints();
  void HideHint();

 private:
  void CreateHints(const MSG& firstMove);
  bool ButtonDown(TMouseButton button, bool twice, WPARAM wParam, LPARAM lParam);
  bool ButtonUp(TMouseButton button, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  std::vector<TGraphicControl*> controls_;
  TGraphicControl* captured_ = nullptr;  // pressed on; gets the mouse until every button is up
  bool clickPending_ = false;            // the left button went down on captured_
  WindowHandle hints_;
  unsigned hintTools_ = 0;
};
