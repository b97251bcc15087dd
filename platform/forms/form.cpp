#include "platform/forms/form.h"

#include <algorithm>

#include "platform/base/error.h"
#include "platform/win32/dpi.h"
#include "platform/win32/error_box.h"
#include "platform/win32/foreground.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/thread_windows.h"

TForm::TForm(std::string layoutName) : layoutName_(std::move(layoutName)), window_(*this) {}

void TForm::OnException() noexcept {
  // Only a loaded form runs handlers, and loading gave it its host.
  if (host_) {
    host_->ShowException();
  } else {
    ShowCurrentException();
  }
}

void TForm::FitWrappedLabels() {
  // The layout's sizes fit the fonts it names. Where the system gave a wider one
  // (a machine without MS Sans Serif), a wrapped label grows until its whole
  // text shows, what lies below it moves down and the form grows by as much.
  int grown = 0;
  for (const auto& c : components_) {
    auto* label = dynamic_cast<TLabel*>(c.get());
    if (!label || label->Parent != this || !label->Visible()) continue;
    const int more = label->WrappedTextHeight() - label->Height;
    if (more <= 0) continue;
    const int bottom = label->Top + label->Height;
    for (const auto& other : components_) {
      auto* control = dynamic_cast<TControl*>(other.get());
      if (!control || control == label || control->Parent != this) continue;
      const bool across = control->Left < label->Left + label->Width && label->Left < control->Left + control->Width;
      if (across && control->Top > label->Top && control->Top + control->Height > bottom) {
        control->SetBounds(control->Left, control->Top + more, control->Width, control->Height);
      }
    }
    label->SetBounds(label->Left, label->Top, label->Width, label->Height + more);
    grown += more;
  }
  if (grown == 0) return;
  ClientHeight += grown;
  const SIZE outer = OuterSize();
  SetBounds(Left, Top, outer.cx, outer.cy);
}

void TForm::WindowDestroyed() noexcept {
  // The system destroyed it (its owner went, say); the windows on it have gone
  // with it.
  windowless_.WindowGone();
  savedFocus_ = nullptr;
  for (const auto& c : components_) {
    if (auto* control = dynamic_cast<TControl*>(c.get())) control->WindowsGone();
  }
}

FormHost& TForm::Host() const {
  if (!host_) throw PlatformError("Form " + layoutName_ + " is not loaded");
  return *host_;
}

void TForm::BeforeDestruction() noexcept {
  if (destroying_) return;
  destroying_ = true;
  if (OnDestroy) {
    try {
      OnDestroy(this);
    } catch (...) {
      OnException();
    }
  }
  windowless_.Clear();
  components_.clear();
  timers_.clear();
}

TForm::~TForm() {
  // The controls go before the window they lie on.
  windowless_.Clear();
  components_.clear();
  window_.Reset();
}

int TForm::Width() const {
  RECT r;
  return window_ && GetWindowRect(window_.Get(), &r) ? r.right - r.left : ClientWidth;
}

int TForm::Height() const {
  RECT r;
  return window_ && GetWindowRect(window_.Get(), &r) ? r.bottom - r.top : ClientHeight;
}

void TForm::SetBounds(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  if (window_) SetWindowPos(window_.Get(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TForm::Visible() const { return window_ && IsWindowVisible(window_.Get()); }

void TForm::PlaceOnFirstShow() {
  if (shownBefore_) return;
  shownBefore_ = true;
  if (ScreenCenter) {
    const int left = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - Width()) / 2);
    const int top = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2);
    SetBounds(left, top, Width(), Height());
  }
}

void TForm::Show() {
  if (Visible()) {
    if (TakesActivation) TakeForeground(window_.Get());
    return;
  }
  // A form made once and shown many times takes the scale its monitor has now:
  // hidden, it may not have heard of a change.
  const int dpi = MonitorDpiOf(window_.Get());
  if (dpi != dpi_) ChangeDpi(dpi, nullptr);
  PlaceOnFirstShow();
  // A new showing starts on the form's own control, not where the last one ended,
  // and with the frame on the default button.
  savedFocus_ = nullptr;
  if (OnShow) OnShow(this);
  if (!TakesActivation) {
    ShowWithoutActivation(window_.Get());
    return;
  }
  SetDefaultFrame(DefaultButton());
  const int commands[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
  ShowInPlace(window_.Get(), commands[static_cast<int>(WindowState)]);
  // Windows lets the program take the foreground after the user's key or tray
  // click reached it; the forms it shows in answer use that right.
  TakeForeground(window_.Get());
  ApplyFocus();
}

void TForm::Hide() {
  if (!window_.Get()) return;
  HideHints();
  // A control pressed on must not keep the mouse once its window is gone.
  HWND capture = GetCapture();
  if (capture && (capture == window_.Get() || IsChild(window_.Get(), capture))) ReleaseCapture();
  ShowWindow(window_.Get(), SW_HIDE);
}

void TForm::HideHints() {
  windowless_.HideHint();
  for (const auto& c : components_) {
    if (auto* container = dynamic_cast<ControlParent*>(c.get())) container->Windowless().HideHint();
  }
}

void TForm::SetActiveControl(TControl* control) {
  activeControl_ = control;
  if (Visible()) ApplyFocus();
}

void TForm::ApplyFocus() {
  if (!activeControl_ || !TakesActivation) return;
  if (HWND target = activeControl_->FocusWindow()) SetFocus(target);
}

int TForm::ShowModal() {
  if (Visible() || modal_) throw PlatformError("Cannot make a visible window modal");
  if (GetCapture()) SendMessageA(GetCapture(), WM_CANCELMODE, 0, 0);
  ReleaseCapture();

  const ActivationToRestore previous;
  // The other windows of the program take no input while this one is up.
  ThreadWindowsDisabled disabled(window_.Get());
  const ModalWindowScope held = ModalWindowScope::OfWindow(window_.Get());

  modal_ = true;
  ModalResult = mrNone;
  struct Restore {
    TForm* form;
    ThreadWindowsDisabled& disabled;
    const ActivationToRestore& previous;
    ~Restore() {
      disabled.EnableAgain();
      form->modal_ = false;
      form->Hide();
      previous.Restore();
    }
  } restore{this, disabled, previous};

  Show();
  TMessageLoop& loop = MessageLoop();
  while (ModalResult == mrNone) {
    loop.ProcessMessageOrWait();
    if (loop.Terminated()) ModalResult = mrCancel;
  }
  TCloseAction action = TCloseAction::caHide;
  DoClose(action);
  if (action == TCloseAction::caFree) Release();
  return ModalResult;
}

void TForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TForm::Close() {
  if (modal_) {
    ModalResult = mrCancel;
    return;
  }
  TCloseAction action = TCloseAction::caHide;
  DoClose(action);
  if (action == TCloseAction::caNone) return;
  if (host_ && host_->IsMainForm(*this)) {
    MessageLoop().Terminate();
  } else if (action == TCloseAction::caHide) {
    Hide();
  } else if (action == TCloseAction::caMinimize) {
    ShowWindow(window_.Get(), SW_MINIMIZE);
  } else {
    Release();
  }
}

void TForm::Release() {
  if (host_ && window_) host_->ReleaseForm(window_.Get());
}

