#pragma once
// One window procedure for all of the program's windows: it finds the window's
// C++ owner in GWLP_USERDATA and hands the message to its object. Exceptions stop
// there and go to the object's OnException (by default the application's error
// box); none ever unwinds through Windows. A key taken from the queue goes the
// same way, to the object of its top-level window, before it is dispatched.

#include <windows.h>

class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  virtual LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // Reports the exception that left WindowProc; called from the shared window
  // procedure's catch block. The default shows it in the application's error box.
  virtual void OnException() noexcept;
  // A key message from the queue for one of the target's windows, before it is
  // translated and dispatched (a form's key preview and dialog keys); true when
  // the target took it and it goes no further.
  virtual bool TakeKey(MSG&) { return false; }
  // The system has destroyed the object's window (its owner or parent went, say):
  // after WM_NCDESTROY, with the window's owner already empty.
  virtual void WindowDestroyed() noexcept {}
};

// Registers (once) a window class served by the shared window procedure, with the
// program's icon resource of that name, if any, in both the large and the small size.
void RegisterTargetClass(const char* className, const char* iconName = nullptr);
// Registers (once) a class of the shared window procedure made from a system
// class such as "BUTTON": its windows are that control, and their target sees
// each message first. Returns the system class's procedure, for the target to
// pass on what it does not handle itself.
WNDPROC RegisterTargetSuperclass(const char* className, const char* systemClass);

// Owns the window of a message target. The window is attached to it at
// WM_NCCREATE, so the handle is known from the first message the target gets,
// and detached at WM_NCDESTROY, so a window the system destroys first is never
// destroyed again. Its object hears nothing more, not even the messages of the
// window's own destruction, once the owner lets go. It stays where it is made:
// the window keeps its address.
class TargetWindow {
 public:
  explicit TargetWindow(MessageTarget& target) : target_(target) {}
  ~TargetWindow() { Reset(); }
  TargetWindow(const TargetWindow&) = delete;
  TargetWindow& operator=(const TargetWindow&) = delete;

  // Creates the window of a class of RegisterTargetClass or
  // RegisterTargetSuperclass, in place of any it had; false when it cannot be
  // created. A child window takes the id given.
  bool Create(const char* className, const char* caption, DWORD exStyle, DWORD style, int x, int y, int width,
              int height, HWND parent, int childId = 0);
  HWND Get() const { return window_; }
  explicit operator bool() const { return window_ != nullptr; }
  // Destroys the window, if there still is one.
  void Reset() noexcept;

  // Offers a key message taken from the queue to the target of its top-level
  // window (TakeKey). An exception stops there and goes to that target's
  // OnException, and the key is dropped. True when the key goes no further.
  static bool OfferKey(MSG& message) noexcept;

 private:
  friend void RegisterTargetClass(const char* className, const char* iconName);
  friend WNDPROC RegisterTargetSuperclass(const char* className, const char* systemClass);
  static LRESULT CALLBACK SharedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  MessageTarget& target_;
  HWND window_ = nullptr;
};
