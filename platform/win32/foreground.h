#pragma once
// Which of the program's windows take the foreground, which never do, and what is
// given back when a modal window ends. Every call of the program that moves the
// activation goes through here.
//
// - A window that asks the user something (a form shown for input, a system
//   dialog, the error box) takes the foreground and the focus when it shows: the
//   user's key or click that led to it gives the program that right.
// - A window that only informs (the flash notice) never takes the activation: it
//   shows without it and a click on it does not activate it. The window the user
//   is typing in keeps the keyboard, and without a window manager the X input
//   focus does not move to a window that is about to go away.
// - When a modal window ends, the activation goes back to the window that was
//   active before only if the user can still see it and it takes input.
//   Otherwise nothing is activated.
// - No hidden window is ever activated, with one exception: the hidden window
//   that owns the tray menu (ForegroundForMenu).
// - While a modal window holds the program, BringModalWindowForward brings it
//   back to the front with the focus, for a user who lost it behind other windows.

#include <windows.h>

// Brings a visible window of the program to the front and activates it; when
// the system refuses the foreground, the window is at least made the thread's
// active one, so that its keys work as soon as the user comes to it.
void TakeForeground(HWND window);

// Shows a window (ShowWindow's command) and keeps it where it was placed before,
// whatever the window manager does with its frame.
void ShowInPlace(HWND window, int command);

// Shows a window that never takes the activation (WS_EX_NOACTIVATE; its window
// procedure answers WM_MOUSEACTIVATE with MA_NOACTIVATE).
void ShowWithoutActivation(HWND window);

// The thread's active window and focus when it is made; Restore gives them back
// if that window is still visible and enabled, and otherwise activates nothing.
class ActivationToRestore {
 public:
  ActivationToRestore();
  void Restore() const;

 private:
  HWND active_;
  HWND focus_;
};

// While it lives, a modal window holds the program: a form's own window, or the
// system dialog or message box that the given owner window owns.
class ModalWindowScope {
 public:
  static ModalWindowScope OfWindow(HWND window) { return ModalWindowScope(window, nullptr); }
  static ModalWindowScope OfDialogOwnedBy(HWND owner) { return ModalWindowScope(nullptr, owner); }
  ~ModalWindowScope();
  ModalWindowScope(const ModalWindowScope&) = delete;
  ModalWindowScope& operator=(const ModalWindowScope&) = delete;

 private:
  ModalWindowScope(HWND window, HWND owner);
  unsigned id_;
};

// The innermost modal window of the program if it can take the activation (not
// the notice); null when none holds the program.
HWND ModalWindow();
// Brings that window to the front with the focus, restored if it was minimised;
// false when there is none.
bool BringModalWindowForward();

// A popup menu closes on a click elsewhere only when its owner window is the
// foreground window (TrackPopupMenu's documented requirement), and the tray
// menu's owner is the hidden main window: the one hidden window activated.
void ForegroundForMenu(HWND hiddenOwner);
