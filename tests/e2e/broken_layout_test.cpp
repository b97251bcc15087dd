// A copy of the program whose chooser layout no longer matches its class, as a
// damaged installation would have it: the program says so and ends with a failure.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/driver.h"

using namespace e2e;

namespace {

std::string SourceFile(const std::string& relative) {
  std::ifstream file(std::string(FOTOSCATTO_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

BOOL CALLBACK FirstLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR param) {
  *reinterpret_cast<WORD*>(param) = language;
  return FALSE;
}

// Copies the program to path with the chooser's layout replaced by layout.
bool WriteCopyWithChooserLayout(const std::string& path, const std::string& layout) {
  if (!CopyFileA(ProgramPath().c_str(), path.c_str(), FALSE)) return false;
  WORD language = 0;
  if (HMODULE image = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
    EnumResourceLanguagesA(image, "LAYOUT", "FRSCEGLI", FirstLanguage, reinterpret_cast<LONG_PTR>(&language));
    FreeLibrary(image);
  }
  HANDLE update = BeginUpdateResourceA(path.c_str(), FALSE);
  if (!update) return false;
  std::vector<char> data(layout.begin(), layout.end());
  const bool replaced =
      UpdateResourceA(update, "LAYOUT", "FRSCEGLI", language, data.data(), static_cast<DWORD>(data.size()));
  return EndUpdateResourceA(update, !replaced) && replaced;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(BrokenLayout, TheErrorBoxNamesTheMismatchAndTheProgramEndsWithAFailure) {
  StoreDestination(0);
  const std::string layout = SourceFile("resources/layouts/FrScegli.layout");
  ASSERT_NE(layout.find("Button4 TButton"), std::string::npos);
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    const char* error;
  } cases[] = {
      {"a handler the class does not have", "OnClick: Button1Click", "OnClick: Button1Clack",
       "Method 'Button1Clack' not found"},
      {"a component under another name", "  Button4 TButton {", "  Button5 TButton {",
       "Component 'Button4' not found in FrScegli"},
      {"a component of another class", "  Label1 TLabel {", "  Label1 TBevel {",
       "Component 'Label1' of FrScegli is of the wrong class"},
  };
  const std::string copy = ScratchDir() + "\\Fotoscatto-broken.exe";
  for (const Case& c : cases) {
    const std::string broken = Replaced(layout, c.from, c.to);
    ASSERT_NE(broken, layout) << c.what;
    ASSERT_TRUE(WriteCopyWithChooserLayout(copy, broken)) << c.what;
    Program program("", /*waitForIcon=*/false, "", copy);
    EXPECT_EQ(TakeErrorBox(program), c.error) << c.what;
    DWORD code = 0;
    ASSERT_TRUE(program.WaitForExit(10000, &code)) << c.what;
    EXPECT_EQ(code, 1u) << c.what;
  }
  DeleteFileA(copy.c_str());
  DeleteSettingsKey();
}

}  // namespace
