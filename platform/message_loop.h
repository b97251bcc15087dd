#pragma once
// The main thread's message loop: one message at a time or all that wait, with
// one hook that sees every queued message first, and the end of the run (WM_QUIT).
// The application's main loop, every modal form and the printer's abort procedure
// take their messages through it, so the hook sees them wherever they are taken.

#include <windows.h>

#include <functional>

class TMessageLoop {
 public:
  // Sees every message taken from the queue, before it is translated and
  // dispatched; setting handled drops it.
  std::function<void(MSG& message, bool& handled)> OnMessage;
  // Keyboard navigation of the owner's windows, after OnMessage; true when the key
  // was taken and must not be dispatched.
  std::function<bool(MSG& message)> OnFormKey;

  void HandleMessage();  // one message, or wait for the next
  void ProcessMessages();
  void Terminate();
  bool Terminated() const { return terminated_; }

 private:
  bool ProcessMessage(MSG& message);

  bool terminated_ = false;
};

TMessageLoop& MessageLoop();
