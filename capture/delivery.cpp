#include "capture/delivery.h"

#include <shlobj.h>

#include "platform/clipboard.h"

namespace {

bool FolderExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The user's desktop folder, or "" when the system names none.
std::string DesktopFolder() {
  char path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path))) return "";
  return path;
}

}  // namespace

void DeliverToClipboard(const TBitmap& image, HWND clipboardOwner) {
  BitmapHandle copy = image.SaveToClipboardFormat();
  TClipboard(clipboardOwner).SetAsHandle(CF_BITMAP, copy.Get());
  copy.Detach();  // the clipboard owns it now
}

void DeliverToFile(const TBitmap& image, TSavePictureDialog& dialog, HWND owner) {
  // "c:\windows\desktop" is the desktop of Windows 95 and 98 only. Elsewhere the
  // dialog would fall back to the working folder, which is the program's own
  // when the installer starts it: the user's desktop is what that folder meant.
  // A file name chosen before carries its own folder, which the dialog prefers.
  if (!dialog.InitialDir.empty() && !FolderExists(dialog.InitialDir)) {
    const std::string desktop = DesktopFolder();
    if (!desktop.empty()) dialog.InitialDir = desktop;
  }
  if (dialog.Execute(owner)) image.SaveToFile(dialog.FileName);
}
