#pragma once
// Cursors by the numbers layouts and code use for them; crDefault leaves the
// cursor to the window beneath.

#include <windows.h>

class LayoutReader;

using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crNo = -18,
                  crAppStart = -19, crHelp = -20, crHandPoint = -21, crSizeAll = -22;

// The layout's Cursor: a name such as crHandPoint, or the number itself.
TCursor CursorFromLayout(LayoutReader& node, TCursor fallback);
// The system cursor for a cursor number; null for crDefault and numbers it has none for.
HCURSOR SystemCursor(TCursor cursor);
