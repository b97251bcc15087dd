#include "tests/driver/input.h"

#include <vector>

#include "tests/driver/process.h"

namespace e2e {

void PressKey(WORD vk, bool alt) {
  std::vector<INPUT> inputs;
  auto key = [&](WORD code, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = code;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(in);
  };
  if (alt) key(VK_MENU, false);
  key(vk, false);
  key(vk, true);
  if (alt) key(VK_MENU, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  Pump(50);
}

void MoveMouse(int x, int y) {
  SetCursorPos(x, y);
  Pump(50);
}

namespace {

void SendButton(MouseButton button, bool down) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  switch (button) {
    case MouseButton::Left:
      in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
      break;
    case MouseButton::Right:
      in.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
      break;
    case MouseButton::Middle:
      in.mi.dwFlags = down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
      break;
  }
  SendInput(1, &in, sizeof in);
  Pump(50);
}

}  // namespace

void MouseDown(MouseButton button) { SendButton(button, true); }
void MouseUp(MouseButton button) { SendButton(button, false); }

void ClickMouse(MouseButton button, int x, int y) {
  MoveMouse(x, y);
  MouseDown(button);
  MouseUp(button);
}

}  // namespace e2e
