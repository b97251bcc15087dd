#pragma once
// Where a captured image can go besides the printer.

#include <windows.h>

#include "platform/images/bitmap.h"
#include "platform/forms/dialogs.h"

// Replaces the clipboard's contents with one CF_BITMAP copy of the image.
void DeliverToClipboard(const TBitmap& image, HWND clipboardOwner);

// Asks for a file name and writes the image there as a BMP file; nothing when cancelled.
void DeliverToFile(const TBitmap& image, TSavePictureDialog& dialog, HWND owner);
