#pragma once

#include <memory>
#include <vector>

#include "platform/images/bitmap.h"

// How a grab reads the screen. Where the desktop is composed (always from
// Windows 8, and on Windows 7 with its composition on), every read of the screen
// makes the system compose the whole desktop again and copy it back from the
// graphics card, so the screen is read once; elsewhere (Windows 7 without
// composition, Wine) a read costs what it copies, and the screen is read in bands.
enum class ScreenReads { kInBands, kOnce };
ScreenReads ScreenReadsHere();

// Copies a rectangle of the screen into a new 24-bit bitmap; none when that fails.
std::unique_ptr<TBitmap> CaptureScreenRect(int x, int y, int width, int height);
std::unique_ptr<TBitmap> CaptureScreenRect(int x, int y, int width, int height, ScreenReads reads);

// The reads a grab of a rectangle this size makes in bands, top to bottom: each
// takes the rows from top, rows high.
struct CaptureBand {
  int top;
  int rows;
};
std::vector<CaptureBand> CaptureBands(int width, int height);
