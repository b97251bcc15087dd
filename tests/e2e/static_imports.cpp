// The least program that imports what Fotoscatto.exe imports statically
// (kernel32, msvcrt, user32, gdi32, advapi32, shell32) and does nothing else: the
// DLLs Wine's loader takes for those imports before any of a program's own code
// runs, and so before the program can limit where DLLs come from. On Windows
// these are KnownDLLs, and their own imports come from the system folder.
#include <windows.h>
#include <shlobj.h>

int main() {
  char folder[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
  RegCloseKey(nullptr);
  return GetStockObject(WHITE_BRUSH) && GetSysColor(COLOR_WINDOW) != 0x12345678 ? 0 : 1;
}
