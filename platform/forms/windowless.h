#pragma once
// Windowless controls: they have no window of their own. The window they lie on
// paints them in the order they were added (the last one on top), gives the
// mouse to the topmost visible, enabled one under the pointer, sets its cursor
// and shows its hint.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/cursors.h"
#include "platform/forms/hints.h"

class WindowlessControls;

class TGraphicControl : public TControl {
 public:
  TCursor Cursor = crDefault;
  std::string Hint;
  bool ShowHint = false;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  // Adds what the window beneath makes of a windowless control: its cursor, its
  // hint and the mouse.
  void ReadLayout(LayoutReader& node) override;
  void CreateHandle(ControlParent& parent) override;
  bool Owns(HWND) const override { return false; }
  // Draws the control; the device context's origin is the control's top left
  // corner and drawing is clipped to its bounds.
  virtual void Paint(HDC dc) = 0;
  void Invalidate(bool erase);
  HWND ParentWindow() const { return parent_; }
  void SetBounds(int left, int top, int width, int height) override;
  // The window it was drawn on has gone too.
  void WindowsGone() noexcept override {
    TControl::WindowsGone();
    parent_ = nullptr;
  }

  // The mouse, as the parent routes it; positions relative to the control.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void DblClick();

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
  // The window they lie on is gone, destroyed by the system; the hint window it
  // owned may have gone with it.
  void WindowGone() noexcept;

  // Paints those that overlap the dirty rectangle, bottom first.
  void Paint(HDC dc, const RECT& dirty) const;

  // The topmost visible, enabled control at a point of the window, or none.
  TGraphicControl* ControlAt(int x, int y) const;

  // Mouse messages and WM_SETCURSOR of the window; true when one was handled
  // here, with the window procedure's result.
  bool RouteMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  // Shows each hint that a visible, enabled control with ShowHint has, after the
  // system's usual pause, when the pointer rests on it.
  void UpdateHints();
  void HideHint();

 private:
  bool WantsHints() const;
  std::vector<HintTool> HintTools() const;
  bool ButtonDown(TMouseButton button, bool twice, WPARAM wParam, LPARAM lParam);
  bool ButtonUp(TMouseButton button, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  std::vector<TGraphicControl*> controls_;
  TGraphicControl* captured_ = nullptr;  // pressed on; gets the mouse until every button is up
  bool clickPending_ = false;            // the left button went down on captured_
  WindowlessHints hints_;
};
