#include "platform/win32/error_box.h"

#include "platform/base/error.h"
#include "platform/win32/foreground.h"
#include "platform/win32/thread_windows.h"

namespace {

HWND boxOwner = nullptr;
std::string boxCaption;

}  // namespace

void ShowErrorBox(const char* text) noexcept {
  // The box belongs to the hidden owner window; the window whose handler failed
  // stays open behind it and must take no input until the box is gone, as under
  // a modal form. The box takes the foreground, and the activation returns
  // afterwards to a window the user can see.
  const ActivationToRestore previous;
  {
    const ModalWindowScope held = ModalWindowScope::OfDialogOwnedBy(boxOwner);
    ThreadWindowsDisabled others;
    MessageBoxA(boxOwner, text, boxCaption.c_str(), MB_OK | MB_ICONSTOP | MB_SETFOREGROUND);
  }
  previous.Restore();
}

void SetErrorBoxOwner(HWND owner, const std::string& caption) {
  boxOwner = owner;
  boxCaption = caption;
}

void ShowCurrentException() noexcept { ShowErrorBox(CurrentExceptionText()); }
