#include "dialogs/placement.h"

WindowPlace CentreInWorkArea(int workLeft, int workTop, int workRight, int workBottom, int width, int height) {
  // C++ division truncates toward zero: -3 / 2 is -1.
  WindowPlace place;
  place.top = workTop + (workBottom - workTop - height) / 2;
  place.left = workLeft + (workRight - workLeft - width) / 2;
  return place;
}
