#include "platform/forms/windowless.h"

#include <windowsx.h>

#include "platform/forms/layout_reader.h"

// TGraphicControl

void TGraphicControl::ReadLayout(LayoutReader& node) {
  TControl::ReadLayout(node);
  Cursor = CursorFromLayout(node, Cursor);
  Hint = node.Text("Hint", Hint);
  ShowHint = node.Flag("ShowHint", ShowHint);
  OnClick = NotifyHandlerFor(node, "OnClick");
  OnDblClick = NotifyHandlerFor(node, "OnDblClick");
  OnMouseDown = MouseHandlerFor(node, "OnMouseDown");
  OnMouseUp = MouseHandlerFor(node, "OnMouseUp");
  OnMouseMove = MouseMoveHandlerFor(node, "OnMouseMove");
}

void TGraphicControl::CreateHandle(ControlParent& parent) {
  parent_ = parent.ParentHandle();
  layer_ = &parent.Windowless();
  layer_->Add(parent_, this);
}

void TGraphicControl::Invalidate(bool erase) {
  if (!parent_) return;
  RECT r = {Left, Top, Left + Width, Top + Height};
  InvalidateRect(parent_, &r, erase ? TRUE : FALSE);
}

void TGraphicControl::SetBounds(int left, int top, int width, int height) {
  if (parent_) Invalidate(true);
  TControl::SetBounds(left, top, width, height);
  if (parent_) Invalidate(true);
  if (layer_) layer_->UpdateHints();
}

void TGraphicControl::StateChanged() {
  Invalidate(true);
  if (layer_) layer_->UpdateHints();
}

void TGraphicControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TGraphicControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TGraphicControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TGraphicControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

// WindowlessControls

namespace {

TShiftState ShiftState(WPARAM keys) {
  TShiftState shift = 0;
  if (keys & MK_SHIFT) shift |= ssShift;
  if (keys & MK_CONTROL) shift |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  if (keys & MK_LBUTTON) shift |= ssLeft;
  if (keys & MK_RBUTTON) shift |= ssRight;
  if (keys & MK_MBUTTON) shift |= ssMiddle;
  return shift;
}

bool Inside(const TControl& control, int x, int y) {
  return x >= control.Left && x < control.Left + control.Width && y >= control.Top && y < control.Top + control.Height;
}

}  // namespace

void WindowlessControls::Add(HWND window, TGraphicControl* control) {
  window_ = window;
  controls_.push_back(control);
}

void WindowlessControls::Clear() {
  hints_.Clear();
  controls_.clear();
  captured_ = nullptr;
}

void WindowlessControls::WindowGone() noexcept {
  window_ = nullptr;
  captured_ = nullptr;
  hints_.WindowGone();
}

bool WindowlessControls::WantsHints() const {
  for (TGraphicControl* control : controls_) {
    if (control->ShowHint && !control->Hint.empty()) return true;
  }
  return false;
}

void WindowlessControls::Paint(HDC dc, const RECT& dirty) const {
  for (TGraphicControl* control : controls_) {
    if (!control->Visible()) continue;
    RECT bounds = {control->Left, control->Top, control->Left + control->Width, control->Top + control->Height};
    RECT overlap;
    if (!IntersectRect(&overlap, &bounds, &dirty)) continue;
    const int saved = SaveDC(dc);
    POINT origin;
    GetViewportOrgEx(dc, &origin);
    SetViewportOrgEx(dc, origin.x + control->Left, origin.y + control->Top, nullptr);
    IntersectClipRect(dc, 0, 0, control->Width, control->Height);
    struct Restore {
      HDC dc;
      int saved;
      ~Restore() { RestoreDC(dc, saved); }
    } restore{dc, saved};
    control->Paint(dc);
  }
}

TGraphicControl* WindowlessControls::ControlAt(int x, int y) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TGraphicControl* control = *it;
    if (control->Visible() && control->Enabled() && Inside(*control, x, y)) return control;
  }
  return nullptr;
}

bool WindowlessControls::ButtonDown(TMouseButton button, bool twice, WPARAM wParam, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  // Any press puts the hint away, as the system's tooltips do.
  HideHint();
  TGraphicControl* target = captured_ ? captured_ : ControlAt(x, y);
  if (!target) return false;
  if (!captured_) SetCapture(window_);
  captured_ = target;
  if (button == TMouseButton::mbLeft) clickPending_ = !twice;
  if (twice && button == TMouseButton::mbLeft) target->DblClick();
  target->MouseDown(button, ShiftState(wParam) | (twice ? ssDouble : 0), x - target->Left, y - target->Top);
  return true;
}

bool WindowlessControls::ButtonUp(TMouseButton button, WPARAM wParam, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  TGraphicControl* target = captured_ ? captured_ : ControlAt(x, y);
  if (!target) return false;
  const bool click = button == TMouseButton::mbLeft && clickPending_ && target == captured_ && Inside(*target, x, y);
  if (button == TMouseButton::mbLeft) clickPending_ = false;
  // The mouse is the control's until the last button is up.
  if (captured_ && !(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
    captured_ = nullptr;
    if (GetCapture() == window_) ReleaseCapture();
  }
  if (click) target->Click();
  target->MouseUp(button, ShiftState(wParam), x - target->Left, y - target->Top);
  return true;
}

bool WindowlessControls::RouteMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (message) {
    case WM_LBUTTONDOWN:
      return ButtonDown(TMouseButton::mbLeft, false, wParam, lParam);
    case WM_RBUTTONDOWN:
      return ButtonDown(TMouseButton::mbRight, false, wParam, lParam);
    case WM_MBUTTONDOWN:
      return ButtonDown(TMouseButton::mbMiddle, false, wParam, lParam);
    case WM_LBUTTONDBLCLK:
      return ButtonDown(TMouseButton::mbLeft, true, wParam, lParam);
    case WM_RBUTTONDBLCLK:
      return ButtonDown(TMouseButton::mbRight, true, wParam, lParam);
    case WM_MBUTTONDBLCLK:
      return ButtonDown(TMouseButton::mbMiddle, true, wParam, lParam);
    case WM_LBUTTONUP:
      return ButtonUp(TMouseButton::mbLeft, wParam, lParam);
    case WM_RBUTTONUP:
      return ButtonUp(TMouseButton::mbRight, wParam, lParam);
    case WM_MBUTTONUP:
      return ButtonUp(TMouseButton::mbMiddle, wParam, lParam);
    case WM_MOUSEMOVE: {
      const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      if (!hints_.Created() && window_ && WantsHints()) hints_.Create(window_, HintTools());
      hints_.MouseMoved({x, y});
      TGraphicControl* target = captured_ ? captured_ : ControlAt(x, y);
      if (!target) return false;
      target->MouseMove(ShiftState(wParam), x - target->Left, y - target->Top);
      return true;
    }
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != window_) {
        captured_ = nullptr;
        clickPending_ = false;
      }
      return false;
    case WM_SETCURSOR: {
      if (reinterpret_cast<HWND>(wParam) != window_ || LOWORD(lParam) != HTCLIENT) return false;
      POINT point;
      if (!GetCursorPos(&point) || !ScreenToClient(window_, &point)) return false;
      TGraphicControl* target = captured_ ? captured_ : ControlAt(point.x, point.y);
      HCURSOR cursor = target ? SystemCursor(target->Cursor) : nullptr;
      if (!cursor) return false;
      SetCursor(cursor);
      result = TRUE;
      return true;
    }
    default:
      return false;
  }
}

std::vector<HintTool> WindowlessControls::HintTools() const {
  // Tools are looked up in the order they were added, so the topmost comes first.
  std::vector<HintTool> tools;
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TGraphicControl* control = *it;
    if (!control->Visible() || !control->Enabled() || !control->ShowHint || control->Hint.empty()) continue;
    tools.push_back({{control->Left, control->Top, control->Left + control->Width, control->Top + control->Height},
                     control->Hint.c_str()});
  }
  return tools;
}

void WindowlessControls::UpdateHints() {
  // Until the mouse first moves over the window there is no hint window to
  // update: it is made only when a hint can be wanted.
  if (window_ && hints_.Created()) hints_.Update(window_, HintTools());
}

void WindowlessControls::HideHint() { hints_.Hide(); }
