#pragma once
// One captured screen on one printed page: the image scaled to fit, the date line
// under it and the side text rotated down the left edge.

#include <string>

#include "platform/images/bitmap.h"
#include "platform/win32/canvas.h"

// Prints the image as a job of one page on the current printer. The printer's
// errors go to the caller; once the job has begun it is ended on every way out.
void PrintScreenImage(const TBitmap& image);

// The page itself, on any canvas (the printer's, or a metafile's when checked):
// the page size in the canvas's device units, the date line as given.
void DrawScreenPage(TCanvas& canvas, int pageWidth, int pageHeight, const TBitmap& image,
                    const std::string& dateText);
