// Every window the program opens for the user comes up in front with the keyboard
// focus in it, whatever was in front before; the test never brings it forward.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/driver/driver.h"
#include "tests/printer_presence.h"

using namespace e2e;

namespace {

class InFront : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_PRINTER();  // "&Stampante" gives the error box
    StoreDestination(0);
  }
  void TearDown() override { DeleteSettingsKey(); }

  // What a clipboard manager does all day: another program's window opens the
  // clipboard, writes, closes it and goes away, and so may the foreground.
  static void ClipboardManagerWrites() {
    ASSERT_TRUE(AnotherProgramPutsTextOnClipboard("from another program"));
    ASSERT_EQ(ClipboardText(), "from another program");
  }

  static HWND OpenOptionsFromTheMenu(const Program& program) {
    if (!program.PickFromTrayMenu(3)) return nullptr;
    return program.WaitForWindow("TfrOpzioni", "Opzioni Fotoscatto");
  }

  static std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
  }
};

TEST_F(InFront, ChooserOptionsErrorBoxAndSaveDialogTakeTheForegroundAndTheFocus) {
  struct Case {
    const char* what;
    // Opens the window, returns it; leaves it for the test to check.
    HWND (*open)(const Program& program);
    const char* focusedText;  // the focused control's text, or null for "somewhere inside"
    void (*close)(const Program& program, HWND window);
  } cases[] = {
      {"chooser after Print Screen, another program writing during the notice",
       [](const Program& program) {
         PressKey(VK_SNAPSHOT);
         program.WaitForWindow("TFlashForm");
         ClipboardManagerWrites();
         return program.WaitForWindow("TFrScegli", "Fotoscatto");
       },
       "&Stampante", [](const Program&, HWND window) { ClickButton(window, "Annulla"); }},
      {"chooser after a double-click on the icon",
       [](const Program& program) {
         program.Tray(WM_LBUTTONDBLCLK);
         return program.WaitForWindow("TFrScegli", "Fotoscatto");
       },
       "&Stampante", [](const Program&, HWND window) { ClickButton(window, "Annulla"); }},
      {"options dialog from the tray menu", OpenOptionsFromTheMenu, "&Chiede ogni volta",
       [](const Program&, HWND window) { ClickButton(window, "Annulla"); }},
      {"error box after the chooser's printer",
       [](const Program& program) {
         PressKey(VK_SNAPSHOT);
         HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
         if (!chooser) return HWND(nullptr);
         ClipboardManagerWrites();
         ClickButton(chooser, "&Stampante");  // these tests have no printer
         return program.WaitForWindow("#32770", "Fotoscatto");
       },
       "OK", [](const Program& program, HWND) { TakeErrorBox(program); }},
      {"save dialog after the chooser's file",
       [](const Program& program) {
         PressKey(VK_SNAPSHOT);
         HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
         if (!chooser) return HWND(nullptr);
         ClipboardManagerWrites();
         ClickButton(chooser, "&File");
         return program.WaitForWindow("#32770");
       },
       nullptr,
       [](const Program&, HWND window) {
         PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
         WaitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); });
       }},
  };
  Program program;
  for (const Case& c : cases) {
    ClipboardManagerWrites();
    HWND window = c.open(program);
    ASSERT_TRUE(window) << c.what;
    HWND focus = program.WaitUntilInFront(window);
    EXPECT_TRUE(focus) << c.what << ": foreground " << GetForegroundWindow() << " (" << ClassOf(GetForegroundWindow())
                       << "), focus " << program.Focus() << ", the window " << window;
    if (focus && c.focusedText) {
      EXPECT_EQ(WindowText(focus), c.focusedText) << c.what;
    }
    c.close(program, window);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(window); })) << c.what;
    Pump(300);
  }
}

TEST_F(InFront, OptionsDialogAtStartUpTakesTheForegroundAndTheFocus) {
  ClipboardManagerWrites();
  Program program(ProgramOptions().Arguments("start"));
  HWND dialog = program.WaitForWindow("TfrOpzioni", "Opzioni Fotoscatto");
  ASSERT_TRUE(dialog);
  HWND focus = program.WaitUntilInFront(dialog);
  ASSERT_TRUE(focus) << "foreground " << GetForegroundWindow() << ", focus " << program.Focus();
  EXPECT_EQ(WindowText(focus), "&Chiede ogni volta");
  // The keys reach it: Esc closes it.
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }));
}

}  // namespace
