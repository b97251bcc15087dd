#pragma once

#include <memory>

#include "platform/images/bitmap.h"

// How a grab reads the screen: always once, so that the picture is one moment of
// it, whatever moves on it. Where the desktop is composed (always from Windows 8,
// and on Windows 7 with its composition on), the read makes the system compose
// the whole desktop and copy it back from the graphics card, converting each
// pixel as it copies: the screen is read straight into the image. Elsewhere
// (Windows 7 without composition, Wine) a read costs what it copies: the screen
// is read into a copy in its own 32-bit format and packed into the image.
enum class ScreenReads { kPacked, kOnce };
ScreenReads ScreenReadsHere();

// Copies a rectangle of the screen into a new 24-bit bitmap; none when that fails.
std::unique_ptr<TBitmap> CaptureScreenRect(int x, int y, int width, int height);
std::unique_ptr<TBitmap> CaptureScreenRect(int x, int y, int width, int height, ScreenReads reads);
