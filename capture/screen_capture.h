#pragma once

#include <memory>
#include <vector>

#include "platform/images/bitmap.h"

// Copies a rectangle of the screen into a new 24-bit bitmap; none when that fails.
std::unique_ptr<TBitmap> CaptureScreenRect(int x, int y, int width, int height);

// The reads a grab of a rectangle this size makes, top to bottom: each takes the
// rows from top, rows high.
struct CaptureBand {
  int top;
  int rows;
};
std::vector<CaptureBand> CaptureBands(int width, int height);
