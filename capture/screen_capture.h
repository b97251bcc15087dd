#pragma once

#include <memory>

#include "platform/images/bitmap.h"

// Copies a rectangle of the screen into a new 24-bit bitmap; none when that fails.
std::unique_ptr<TBitmap> CaptureScreenRect(int x, int y, int width, int height);

// How many rows of the screen one read of the grab takes, for a rectangle this tall.
int CaptureBandRows(int height);
