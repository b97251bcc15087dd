// Where the save dialog opens: a user who types only a name finds the picture in
// the folder the dialog showed.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <string>

#include "tests/driver/driver.h"

using namespace e2e;

namespace {

std::string DesktopFolder() {
  char path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path))) return "";
  return path;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A copy of the program in a folder of its own, started with that folder as its
// working folder, as the installer's finish page starts it.
class InstalledCopy {
 public:
  InstalledCopy() : folder_(ScratchDir() + "\\installed") {
    CreateDirectoryA(folder_.c_str(), nullptr);
    CopyFileA(ProgramPath().c_str(), Path().c_str(), FALSE);
    GetCurrentDirectoryA(MAX_PATH, previous_);
    SetCurrentDirectoryA(folder_.c_str());  // the started program inherits it
  }
  ~InstalledCopy() { SetCurrentDirectoryA(previous_); }
  InstalledCopy(const InstalledCopy&) = delete;
  InstalledCopy& operator=(const InstalledCopy&) = delete;

  const std::string& Folder() const { return folder_; }
  std::string Path() const { return folder_ + "\\Fotoscatto.exe"; }

 private:
  std::string folder_;
  char previous_[MAX_PATH] = {};
};

// "c:\windows\desktop" exists on no Windows since 98: the dialog opened in the
// working folder, and the picture was left in the program's folder, where the
// uninstaller left it behind.
TEST(SaveDialogFolder, TheFirstSaveOpensOnTheDesktopAndTheNextInTheFolderChosen) {
  const std::string desktop = DesktopFolder();
  ASSERT_FALSE(desktop.empty());
  CreateDirectoryA(desktop.c_str(), nullptr);
  ASSERT_FALSE(Exists("c:\\windows\\desktop")) << "a Windows 98 folder; nothing would be tested";
  const std::string first = "first-save-after-start.bmp", second = "second-save.bmp";
  const std::string chosen = ScratchDir() + "\\chosen";
  CreateDirectoryA(chosen.c_str(), nullptr);
  InstalledCopy copy;
  for (const std::string& folder : {desktop, copy.Folder(), chosen}) {
    DeleteFileA((folder + "\\" + first).c_str());
    DeleteFileA((folder + "\\" + second).c_str());
  }
  StoreDestination(3);
  {
    Program program("", true, "", copy.Path());
    PressKey(VK_SNAPSHOT);
    ASSERT_TRUE(AnswerSaveDialog(program, first));  // a bare name, in the folder shown
    EXPECT_TRUE(WaitFor([&] { return Exists(desktop + "\\" + first); }, 5000))
        << "not on the desktop; in the program's folder: " << Exists(copy.Folder() + "\\" + first);

    // A name with another folder; the next dialog offers that folder.
    PressKey(VK_SNAPSHOT);
    ASSERT_TRUE(AnswerSaveDialog(program, chosen + "\\" + first));
    ASSERT_TRUE(WaitFor([&] { return Exists(chosen + "\\" + first); }, 5000));
    PressKey(VK_SNAPSHOT);
    ASSERT_TRUE(AnswerSaveDialog(program, second));
    EXPECT_TRUE(WaitFor([&] { return Exists(chosen + "\\" + second); }, 5000))
        << "not in the folder chosen last; on the desktop: " << Exists(desktop + "\\" + second);
  }
  for (const std::string& folder : {desktop, copy.Folder(), chosen}) {
    DeleteFileA((folder + "\\" + first).c_str());
    DeleteFileA((folder + "\\" + second).c_str());
  }
  DeleteSettingsKey();
}

}  // namespace
