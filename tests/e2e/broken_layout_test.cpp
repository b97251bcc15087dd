// Copies of the program with one layout broken, as a damaged installation or a
// slip in a layout would have it: the program says so and ends with a failure.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/driver/driver.h"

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

// Copies the program to path with the layout resource of that name replaced by layout.
bool WriteCopyWithLayout(const std::string& path, const char* resource, const std::string& layout) {
  if (!CopyFileA(ProgramPath().c_str(), path.c_str(), FALSE)) return false;
  WORD language = 0;
  if (HMODULE image = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
    EnumResourceLanguagesA(image, "LAYOUT", resource, FirstLanguage, reinterpret_cast<LONG_PTR>(&language));
    FreeLibrary(image);
  }
  HANDLE update = BeginUpdateResourceA(path.c_str(), FALSE);
  if (!update) return false;
  std::vector<char> data(layout.begin(), layout.end());
  const bool replaced =
      UpdateResourceA(update, "LAYOUT", resource, language, data.data(), static_cast<DWORD>(data.size()));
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
      {"a component under another name", "  Button4 TButton {", "  Button5 TButton {",
       "Component 'Button4' not found in FrScegli"},
      {"a component of another class", "  Label1 TLabel {", "  Label1 TBevel {\n  }\n  Label9 TLabel {",
       "Component 'Label1' of FrScegli is of the wrong class"},
  };
  const std::string copy = ScratchDir() + "\\Fotoscatto-broken.exe";
  for (const Case& c : cases) {
    const std::string broken = Replaced(layout, c.from, c.to);
    ASSERT_NE(broken, layout) << c.what;
    ASSERT_TRUE(WriteCopyWithLayout(copy, "FRSCEGLI", broken)) << c.what;
    Program program(ProgramOptions().WithoutWaitingForIcon().Path(copy));
    EXPECT_EQ(TakeErrorBox(program), c.error) << c.what;
    DWORD code = 0;
    ASSERT_TRUE(program.WaitForExit(10000, &code)) << c.what;
    EXPECT_EQ(code, 1u) << c.what;
  }
  DeleteFileA(copy.c_str());
  DeleteSettingsKey();
}

// The line of the layout text where from starts.
int LineOf(const std::string& text, const std::string& from) {
  const std::size_t at = text.find(from);
  return at == std::string::npos ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

// Each would load on a platform that drops what it does not read, or falls back
// to a default for a value it cannot use, and leave a form quietly other than its
// layout says.
TEST(BrokenLayout, APropertyNothingUsesOrAValueItCannotTakeIsNamedInTheErrorBox) {
  StoreDestination(0);
  struct Case {
    const char* what;
    const char* resource;
    const char* file;
    const char* from;
    const char* to;
    const char* error;        // after "Invalid form layout NAME (line N): "
    const char* at = nullptr;  // where the broken layout has the error, when not at from
  } cases[] = {
      {"a handler the class does not have", "FRSCEGLI", "FrScegli", "    OnClick: Button1Click",
       "    OnClick: Button1Clack", "Button1: OnClick names Button1Clack, which FrScegli does not have"},
      {"a handler of the form the class does not have", "FRSCEGLI", "FrScegli", "  OnShow: FormShow",
       "  OnShow: FormShown", "FrScegli: OnShow names FormShown, which FrScegli does not have"},
      {"a misspelt property", "FRSCEGLI", "FrScegli", "    Default: True", "    Defualt: True",
       "Button1: TButton has no property Defualt"},
      {"a property of another class", "FRSCEGLI", "FrScegli", "    WordWrap: True", "    Default: True",
       "Label1: TLabel has no property Default"},
      {"a flag that is not True or False", "FRSCEGLI", "FrScegli", "    Default: True", "    Default: Ture",
       "Button1: Default must be True or False, not Ture"},
      {"a number in quotes", "FRSCEGLI", "FrScegli", "  ClientWidth: 397", "  ClientWidth: \"397\"",
       "FrScegli: ClientWidth must be a number, not \"397\""},
      {"a handler's name in quotes", "FRSCEGLI", "FrScegli", "OnClick: Button2Click", "OnClick: \"Button2Click\"",
       "Button2: OnClick must be a name, not \"Button2Click\""},
      {"a border style there is none of", "FRSCEGLI", "FrScegli", "  BorderStyle: bsDialog", "  BorderStyle: bsDialgo",
       "FrScegli: BorderStyle must be one of bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin, "
       "not bsDialgo"},
      {"a font of its own on a control that takes its parent's", "FRSCEGLI", "FrScegli", "    ParentFont: False",
       "    ParentFont: True", "Label1: FontName needs ParentFont: False", "    FontName:"},
      {"a component inside a button", "FRSCEGLI", "FrScegli", "    Cancel: True",
       "    Cancel: True\n    Label9 TLabel {\n    }", "Button4: a TButton holds no components", "    Label9 TLabel {"},
      {"a scaled form", "FRSCEGLI", "FrScegli", "  PixelsPerInch: 96", "  PixelsPerInch: 120",
       "FrScegli: PixelsPerInch must be 96, not 120: layouts are in 96-dpi pixels, which forms scale"},
      {"a bevel of another shape", "FRSCEGLI", "FrScegli", "    Shape: bsBottomLine", "    Shape: bsBox",
       "Bevel1: Shape must be bsBottomLine, not bsBox: a bevel is drawn as one etched line along its bottom edge"},
      {"a label fitted to its text", "FRSCEGLI", "FrScegli", "    AutoSize: False", "    AutoSize: True",
       "Label1: AutoSize must be False, not True: a label keeps the bounds its layout gives and is never fitted to "
       "its text"},
      {"a radio group in two columns", "FROPZIONI", "frOpzioni", "    Columns: 1", "    Columns: 2",
       "RadioGroup1: Columns must be 1, not 2: the buttons of a radio group stand in one column"},
      {"a menu that opens by itself", "MAINFORM", "MainForm", "    AutoPopup: False", "    AutoPopup: True",
       "Popup: AutoPopup must be False, not True: a popup menu opens only when the program calls Popup"},
      {"a title-bar button there is none of", "MAINFORM", "MainForm", "  BorderIcons: [biSystemMenu]",
       "  BorderIcons: [biSystemMenu, biHelp]",
       "MainForm: BorderIcons holds biHelp, not one of biSystemMenu, biMinimize, biMaximize"},
      {"a click area anchored to the bottom", "ABOUTFORM", "AboutForm", "        Hint: \"Click here to visit our site\"",
       "        Anchors: [akLeft, akBottom]",
       "lnkURLPiccoloEN: Anchors must be [akLeft, akTop], not [akLeft, akBottom]: a control keeps its place when its "
       "parent changes size"},
  };
  const std::string copy = ScratchDir() + "\\Fotoscatto-broken.exe";
  for (const Case& c : cases) {
    const std::string layout = SourceFile(std::string("resources/layouts/") + c.file + ".layout");
    const std::string broken = Replaced(layout, c.from, c.to);
    ASSERT_NE(broken, layout) << c.what;
    const std::string error = std::string("Invalid form layout ") + c.file + " (line " +
                              std::to_string(c.at ? LineOf(broken, c.at) : LineOf(layout, c.from)) + "): " + c.error;
    ASSERT_TRUE(WriteCopyWithLayout(copy, c.resource, broken)) << c.what;
    Program program(ProgramOptions().WithoutWaitingForIcon().Path(copy));
    EXPECT_EQ(TakeErrorBox(program), error) << c.what;
    DWORD code = 0;
    ASSERT_TRUE(program.WaitForExit(10000, &code)) << c.what;
    EXPECT_EQ(code, 1u) << c.what;
  }
  DeleteFileA(copy.c_str());
  DeleteSettingsKey();
}

}  // namespace
