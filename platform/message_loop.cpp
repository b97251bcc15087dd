#include "platform/message_loop.h"

#include "platform/error_box.h"

TMessageLoop& MessageLoop() {
  static TMessageLoop loop;
  return loop;
}

void TMessageLoop::HandleMessage() {
  MSG message;
  if (!ProcessMessage(message)) WaitMessage();
}

void TMessageLoop::ProcessMessages() {
  MSG message;
  while (ProcessMessage(message)) {
  }
}

bool TMessageLoop::ProcessMessage(MSG& message) {
  if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return false;
  if (message.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  bool handled = false;
  try {
    if (OnMessage) OnMessage(message, handled);
    if (!handled && OnFormKey) handled = OnFormKey(message);
  } catch (...) {
    ShowCurrentException();
    handled = true;
  }
  if (!handled) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return true;
}

void TMessageLoop::Terminate() { PostQuitMessage(0); }
