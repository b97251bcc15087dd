#pragma once
// One window procedure for all of the program's windows: it finds the C++ object
// in GWLP_USERDATA and hands it the message. Exceptions stop there and go to the
// application's error box; none ever unwinds through Windows.

#include <windows.h>

#include "platform/handles.h"

class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  virtual LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// Registers (once) a window class served by the shared window procedure, with the
// program's icon resource of that name, if any, in both the large and the small size.
void RegisterTargetClass(const char* className, const char* iconName = nullptr);

// Creates a window of such a class for target; the target gets every message from
// WM_NCCREATE on. Returns null when the window cannot be created.
HWND CreateTargetWindow(MessageTarget* target, const char* className, const char* caption, DWORD exStyle,
                        DWORD style, int x, int y, int width, int height, HWND parent);

// Stops the shared procedure from calling target again (its object is going away).
void DetachTarget(HWND window);

// Owns a window of the shared procedure: its object hears nothing more, not even
// the messages of the window's own destruction, once the owner lets go.
struct TargetWindowTraits {
  static void Free(HWND window) {
    DetachTarget(window);
    DestroyWindow(window);
  }
};
using TargetWindow = UniqueHandle<HWND, TargetWindowTraits>;
