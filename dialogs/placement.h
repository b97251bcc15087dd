#pragma once
// Where a window of a given outer size lies centred in a work area. Halves are
// truncated toward zero and nothing is clamped: a window larger than the work
// area reaches past its top and left edges by half the excess.

struct WindowPlace {
  int left = 0;
  int top = 0;
};

WindowPlace CentreInWorkArea(int workLeft, int workTop, int workRight, int workBottom, int width, int height);
