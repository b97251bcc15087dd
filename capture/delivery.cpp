#include "capture/delivery.h"

#include "platform/clipboard.h"

void DeliverToClipboard(const TBitmap& image, HWND clipboardOwner) {
  BitmapHandle copy = image.SaveToClipboardFormat();
  TClipboard(clipboardOwner).SetAsHandle(CF_BITMAP, copy.Get());
  copy.Detach();  // the clipboard owns it now
}

void DeliverToFile(const TBitmap& image, TSavePictureDialog& dialog, HWND owner) {
  if (dialog.Execute(owner)) image.SaveToFile(dialog.FileName);
}
