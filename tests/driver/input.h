#pragma once
// The user's keys and mouse, through SendInput.

#include <windows.h>

namespace e2e {

// Keyboard, as the user's keys (the focus must be where the test wants it).
void PressKey(WORD vk, bool alt = false);

// The mouse, as the user's: the pointer moves to a screen position, a button goes
// down or up where the pointer is.
enum class MouseButton { Left, Right, Middle };
void MoveMouse(int x, int y);
void MouseDown(MouseButton button);
void MouseUp(MouseButton button);
void ClickMouse(MouseButton button, int x, int y);  // moves there, presses and releases

}  // namespace e2e
