#include "platform/forms/form.h"

#include "platform/forms/menu.h"

UINT_PTR TForm::StartTimer(unsigned milliseconds, std::function<void()> tick) {
  const UINT_PTR id = nextTimerId_++;
  timers_[id] = std::move(tick);
  if (window_) SetTimer(window_.Get(), id, milliseconds, nullptr);
  return id;
}

void TForm::StopTimer(UINT_PTR id) {
  if (window_) KillTimer(window_.Get(), id);
  timers_.erase(id);
}

bool TForm::PreviewKey(MSG& message) {
  if (!KeyPreview || !OnKeyDown || (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)) {
    return false;
  }
  WORD key = static_cast<WORD>(message.wParam);
  const TShiftState shift = (GetKeyState(VK_SHIFT) < 0 ? ssShift : 0) | (GetKeyState(VK_MENU) < 0 ? ssAlt : 0) |
                           (GetKeyState(VK_CONTROL) < 0 ? ssCtrl : 0);
  OnKeyDown(this, key, shift);
  if (key == 0) return true;  // the handler consumed it
  message.wParam = key;
  return false;
}

bool TForm::TakeKey(MSG& message) {
  if (PreviewKey(message)) return true;
  return IsDialogMessageA(window_.Get(), &message) != FALSE;
}

TControl* TForm::ControlForWindow(HWND window) const {
  for (const auto& c : components_) {
    if (auto* control = dynamic_cast<TControl*>(c.get()); control && control->Owns(window)) return control;
  }
  return nullptr;
}

TButton* TForm::DefaultButton() const {
  for (const auto& c : components_) {
    if (auto* b = dynamic_cast<TButton*>(c.get()); b && b->Default) return b;
  }
  return nullptr;
}

TButton* TForm::CancelButton() const {
  for (const auto& c : components_) {
    if (auto* b = dynamic_cast<TButton*>(c.get()); b && b->Cancel) return b;
  }
  return nullptr;
}

void TForm::SetDefaultFrame(TButton* onto) {
  if (!onto) {
    onto = dynamic_cast<TButton*>(ControlForWindow(GetFocus()));
    if (!onto) onto = DefaultButton();
  }
  for (const auto& c : components_) {
    auto* button = dynamic_cast<TButton*>(c.get());
    if (!button || !button->Handle()) continue;
    const bool framed = (GetWindowLongA(button->Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    if (framed != (button == onto)) {
      SendMessageA(button->Handle(), BM_SETSTYLE, button == onto ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
  }
}

TMenuItem* TForm::MenuItemForId(int id) const {
  for (const auto& c : components_) {
    if (auto* menu = dynamic_cast<TPopupMenu*>(c.get())) {
      if (TMenuItem* item = menu->ItemForCommand(id)) return item;
    }
  }
  return nullptr;
}

LRESULT TForm::CommandMessage(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (lParam) {
    TControl* control = ControlForWindow(reinterpret_cast<HWND>(lParam));
    if (!dynamic_cast<TButton*>(control)) return 0;
    if (code == BN_CLICKED) control->Click();
    // The focus has already moved when a button hears it come or go.
    if (code == BN_SETFOCUS || code == BN_KILLFOCUS) SetDefaultFrame(nullptr);
    return 0;
  }
  if (id == IDCANCEL) {
    if (TButton* cancel = CancelButton()) cancel->Click();
  } else if (id == IDOK) {
    if (TButton* ok = DefaultButton()) ok->Click();
  } else if (TMenuItem* item = MenuItemForId(id)) {
    item->Click();
  }
  return 0;
}

void TForm::PaintBorderStrip(HWND window) {
  RECT outer, client;
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  OffsetRect(&client, -outer.left, -outer.top);
  RECT strip = client;
  InflateRect(&strip, BorderWidth, BorderWidth);
  WindowDc dc(window, WindowDc::kWholeWindow);
  if (!dc) return;
  ExcludeClipRect(dc.Get(), client.left, client.top, client.right, client.bottom);
  FillRect(dc.Get(), &strip, brush_.Get());
}

LRESULT TForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto own = messageHandlers_.find(message);
  if (own != messageHandlers_.end()) return own->second(wParam, lParam);
  LRESULT result = 0;
  if (windowless_.RouteMessage(message, wParam, lParam, result)) return result;

  switch (message) {
    case WM_NCCALCSIZE:
      // The border strip lies outside the client area, inside the frame.
      result = DefWindowProcA(window, message, wParam, lParam);
      if (BorderWidth > 0) {
        RECT* client = reinterpret_cast<RECT*>(lParam);  // the first rectangle of either form
        InflateRect(client, -BorderWidth, -BorderWidth);
      }
      return result;
    case WM_NCPAINT:
      result = DefWindowProcA(window, message, wParam, lParam);
      if (BorderWidth > 0) PaintBorderStrip(window);
      return result;
    case WM_COMMAND:
      return CommandMessage(wParam, lParam);
    case DM_GETDEFID: {
      // Enter presses the focused push button, otherwise the default one.
      TControl* focused = ControlForWindow(GetFocus());
      TButton* button = dynamic_cast<TButton*>(focused);
      if (!button) button = DefaultButton();
      if (button && button->Handle()) return MAKELRESULT(button->ControlId(), DC_HASDEFID);
      return 0;
    }
    case DM_SETDEFID:
      // The frame follows the focus, whatever the dialog manager asks for.
      SetDefaultFrame(nullptr);
      return TRUE;
    case WM_MOUSEACTIVATE:
      if (!TakesActivation) return MA_NOACTIVATE;
      break;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(window, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush_.Get());
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetBkColor(reinterpret_cast<HDC>(wParam), Color);
      return reinterpret_cast<LRESULT>(brush_.Get());
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(window, focus)) savedFocus_ = focus;
      } else if (savedFocus_ && IsWindow(savedFocus_)) {
        SetFocus(savedFocus_);
        return 0;
      } else if (activeControl_ && activeControl_->Handle()) {
        // Activated with no focus of its own to return to: the form's control
        // takes it, however the activation came.
        ApplyFocus();
        return 0;
      }
      break;
    case WM_TIMER: {
      auto timer = timers_.find(wParam);
      if (timer == timers_.end()) break;
      std::function<void()> tick = timer->second;  // the tick may stop its own timer
      tick();
      return 0;
    }
    case WM_PAINT: {
      PaintDc paint(window);
      windowless_.Paint(paint.Get(), paint.Area());
      return 0;
    }
    case WM_DPICHANGED:
      // The new DPI in both words of wParam, the rectangle the system suggests
      // for the window at that DPI in lParam.
      if (lParam && HIWORD(wParam)) ChangeDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wParam && host_) host_->EndSession();
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
