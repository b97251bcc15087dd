#pragma once
// The main thread's message loop: one message at a time or all that wait, with
// one hook that sees every queued message first, then a key's own window's object
// (a form's key preview and dialog keys, window.h), and the end of the run (WM_QUIT).
// The application's main loop, every modal form and the printer's abort procedure
// take their messages through it, so the hook sees them wherever they are taken.
// No exception leaves it: the hook's go to the hook's owner, as a window's and a
// key's go to its object (window.h).

#include <windows.h>

#include <functional>

#include "platform/win32/window.h"

class TMessageLoop;

// Sees every message taken from the queue, before it is translated and
// dispatched; setting handled drops it.
using TMessageHook = std::function<void(MSG& message, bool& handled)>;

// Holds a hook on the loop: the hook ends with it, unless a later one has
// replaced it by then.
class MessageHookRegistration {
 public:
  MessageHookRegistration() = default;
  MessageHookRegistration(MessageHookRegistration&& other) noexcept;
  MessageHookRegistration& operator=(MessageHookRegistration&& other) noexcept;
  MessageHookRegistration(const MessageHookRegistration&) = delete;
  MessageHookRegistration& operator=(const MessageHookRegistration&) = delete;
  ~MessageHookRegistration() { End(); }

  void End() noexcept;

 private:
  friend class TMessageLoop;
  MessageHookRegistration(TMessageLoop* loop, unsigned id) : loop_(loop), id_(id) {}

  TMessageLoop* loop_ = nullptr;
  unsigned id_ = 0;
};

class TMessageLoop {
 public:
  // The hook, in place of any other, for as long as the registration lives. An
  // exception that leaves it goes to owner's OnException, which must outlive the
  // registration.
  [[nodiscard]] MessageHookRegistration SetMessageHook(MessageTarget& owner, TMessageHook hook);

  void ProcessMessageOrWait() noexcept;  // one message, or wait for the next
  void ProcessMessages() noexcept;
  void Terminate();
  bool Terminated() const { return terminated_; }

 private:
  friend class MessageHookRegistration;
  bool ProcessMessage(MSG& message) noexcept;
  void EndHook(unsigned id) noexcept;

  TMessageHook hook_;
  MessageTarget* hookOwner_ = nullptr;
  unsigned hookId_ = 0;  // of the registration that holds hook_
  unsigned lastHookId_ = 0;
  bool terminated_ = false;
};

TMessageLoop& MessageLoop();
