#pragma once
// Where a window lies, as the tests of forms and their sizes read it.

#include <windows.h>

// A child window's rectangle in its parent's client coordinates.
inline RECT BoundsIn(HWND parent, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

inline SIZE ClientSize(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return {r.right, r.bottom};
}
