#include "platform/win32/message_loop.h"

TMessageLoop& MessageLoop() {
  static TMessageLoop loop;
  return loop;
}

MessageHookRegistration::MessageHookRegistration(MessageHookRegistration&& other) noexcept
    : loop_(other.loop_), id_(other.id_) {
  other.loop_ = nullptr;
}

MessageHookRegistration& MessageHookRegistration::operator=(MessageHookRegistration&& other) noexcept {
  if (this != &other) {
    End();
    loop_ = other.loop_;
    id_ = other.id_;
    other.loop_ = nullptr;
  }
  return *this;
}

void MessageHookRegistration::End() noexcept {
  if (loop_) loop_->EndHook(id_);
  loop_ = nullptr;
}

MessageHookRegistration TMessageLoop::SetMessageHook(MessageTarget& owner, TMessageHook hook) {
  hook_ = std::move(hook);
  hookOwner_ = &owner;
  hookId_ = ++lastHookId_;
  return MessageHookRegistration(this, hookId_);
}

void TMessageLoop::EndHook(unsigned id) noexcept {
  if (id != hookId_) return;  // a later registration holds the hook now
  hook_ = nullptr;
  hookOwner_ = nullptr;
  hookId_ = 0;
}

void TMessageLoop::ProcessMessageOrWait() noexcept {
  MSG message;
  if (!ProcessMessage(message)) WaitMessage();
}

void TMessageLoop::ProcessMessages() noexcept {
  MSG message;
  while (ProcessMessage(message)) {
  }
}

bool TMessageLoop::ProcessMessage(MSG& message) noexcept {
  if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return false;
  if (message.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  bool handled = false;
  if (hook_) {
    // The hook may end its own registration: its owner is the one it had.
    MessageTarget* owner = hookOwner_;
    try {
      const TMessageHook hook = hook_;
      hook(message, handled);
    } catch (...) {
      owner->OnException();
      handled = true;
    }
  }
  if (!handled) handled = TargetWindow::OfferKey(message);
  if (!handled) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return true;
}

void TMessageLoop::Terminate() { PostQuitMessage(0); }
