// The keyboard stays with the user. Another program watches, every few
// milliseconds for a while after a window of the program shows, that the window
// stays the foreground window with the focus where the user expects it; it types
// into an editor of its own while the flash notice is up; it buries the about box
// and finds it again through the tray icon. None of it brings the program's
// windows forward: only the user's keys and clicks do.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/driver/driver.h"
#include "tests/e2e/foreground_log.h"
#include "tests/e2e/front_watch.h"

using namespace e2e;

namespace {

// Characters as the keyboard's input to the focused window, whatever the layout.
void TypeText(const std::string& text) {
  std::vector<INPUT> inputs;
  for (char c : text) {
    for (DWORD up : {DWORD(0), DWORD(KEYEVENTF_KEYUP)}) {
      INPUT in = {};
      in.type = INPUT_KEYBOARD;
      in.ki.wScan = static_cast<unsigned char>(c);
      in.ki.dwFlags = KEYEVENTF_UNICODE | up;
      inputs.push_back(in);
    }
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  Pump(100);
}

bool IsFramed(HWND button) { return (GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }

// The program's icon in the tray window that Wine shows without a panel: the
// first icon sits 9 pixels in from its left edge.
POINT TrayIcon() {
  HWND tray = FindWindowA(nullptr, "Wine System Tray");
  RECT r = {3, 22, 163, 42};
  if (tray) GetWindowRect(tray, &r);
  return {r.left + 9, (r.top + r.bottom) / 2};
}

class KeyboardStays : public ::testing::Test {
 protected:
  void SetUp() override { StoreDestination(0); }
  void TearDown() override { DeleteSettingsKey(); }
};

// The notice took the activation: without a window manager the X focus went to
// it, and as it hid Wine handed the foreground to the desktop window some
// milliseconds after the chooser had taken it; the end of each modal window
// activated the hidden main window. By the sixth capture or so the chooser came
// up, held the focus for a few milliseconds and lost it, and took no keys.
TEST_F(KeyboardStays, EveryChooserFromTheBareDesktopStaysInFrontWithTheFocus) {
  Program program;
  const int captures = CountFromEnvironment("FOTOSCATTO_WATCH_CAPTURES", 20);
  const std::vector<std::string> failures = WatchChoosers(program, captures, [] { PressKey(VK_SNAPSHOT); });
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << captures << " choosers:\n" << Joined(failures);
}

// The notice took the activation, so the letters typed while it was up went to
// it and were lost; or the chooser after it did not come to the front.
TEST_F(KeyboardStays, LettersTypedDuringTheNoticeReachTheEditorInFront) {
  struct Case {
    const char* how;
    int times;
    void (*capture)(const Program& program);
    bool clickBack;
  } cases[] = {
      {"Print Screen", 2, [](const Program&) { PressKey(VK_SNAPSHOT); }, false},
      {"a real double-click on the tray icon", 10, [](const Program&) { XClick(TrayIcon(), 2); }, true},
  };
  Program program;
  Editor editor;
  ASSERT_TRUE(editor.Window()) << "no editor";
  ForegroundLog log;
  for (const Case& c : cases) {
    for (int i = 1, late = 0; i <= c.times; ++i) {
      SCOPED_TRACE(std::string(c.how) + ", capture " + std::to_string(i));
      editor.Clear();
      ASSERT_TRUE(editor.ToFront());
      c.capture(program);
      HWND notice = program.WaitForWindow("TFlashForm");
      ASSERT_TRUE(notice) << "no notice";
      // A click on the tray makes the tray window active, as the taskbar is on
      // Windows: the user clicks back into the editor to type.
      if (c.clickBack) {
        ASSERT_TRUE(XClick(CentreOf(editor.Window()), 1));
      }
      ASSERT_EQ(RunUnix("xdotool type --delay 20 abc"), 0);
      // On a loaded machine the letters can take longer to start than the notice
      // stays up (2.5 s); such a capture tests nothing, and is made again.
      if (!IsWindowVisible(notice) && ++late < 3) {
        std::printf("[ keyboard ] %s, capture %d: the letters came after the notice; once more\n", c.how, i);
        if (HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto", 3000)) CloseChooser(chooser, true);
        WaitFor([&] { return program.FindWindowOf("TFrScegli") == nullptr; }, 5000);
        --i;
        continue;
      }
      ASSERT_TRUE(IsWindowVisible(notice)) << "the letters came after the notice three times; nothing was tested";
      EXPECT_TRUE(WaitFor([&] { return editor.Text() == "abc"; }, 5000))
          << "the editor holds \"" << editor.Text() << "\"; the foreground:\n"
          << log.Between(log.Now() > 4000 ? log.Now() - 4000 : 0, log.Now());
      HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
      ASSERT_TRUE(chooser) << "no chooser";
      const std::string broke = WatchInFront(program, log, chooser, Button(chooser, "&Stampante"));
      EXPECT_EQ(broke, "");
      EXPECT_TRUE(CloseChooser(chooser, i % 2 == 1));
    }
  }
}

// A window of the capture that lost the foreground as the chooser hid before it,
// or that came up behind: the save dialog after "&File" and the error box after
// "&Stampante" with no printer. Each must take what the user types next.
TEST_F(KeyboardStays, SaveDialogAndErrorBoxStayInFrontAndTakeTheKeys) {
  Program program;
  ForegroundLog log;
  const std::string name = ScratchDir() + "\\typed-into-the-save-dialog.bmp";
  DeleteFileA(name.c_str());
  {
    SCOPED_TRACE("save dialog");
    PressKey(VK_SNAPSHOT);
    HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(program.WaitUntilInFront(chooser));
    PressKey('F', /*alt=*/true);
    HWND dialog = program.WaitForWindow("#32770");
    ASSERT_TRUE(dialog);
    HWND field = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (field = GetDlgItem(dialog, 0x47c)) && IsWindowVisible(field); }));
    EXPECT_EQ(WatchInFront(program, log, dialog, nullptr), "");
    // The name typed goes into the focused name field; Enter saves.
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    TypeText(name);
    PressKey(VK_RETURN);
    if (!Hidden(dialog)) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitFor([&] { return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES; }))
        << "no file saved under the name typed";
  }
  {
    SCOPED_TRACE("error box");
    PressKey(VK_SNAPSHOT);
    HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(program.WaitUntilInFront(chooser));
    PressKey(VK_RETURN);  // "&Stampante", and this test bed has no printer
    HWND box = program.WaitForWindow("#32770", "Fotoscatto");
    ASSERT_TRUE(box);
    EXPECT_EQ(WatchInFront(program, log, box, GetDlgItem(box, IDOK)), "");
    PressKey(VK_RETURN);
    EXPECT_TRUE(Hidden(box, 3000)) << "Enter did not reach the error box";
    if (IsWindow(box) && IsWindowVisible(box)) TakeErrorBox(program);
  }
  DeleteFileA(name.c_str());
}

// The about box is not on top and has no taskbar button: one click on another
// program's window buried it, and the tray icon, which ignores clicks while a
// menu command runs, left no way back to it.
TEST_F(KeyboardStays, ATrayClickBringsTheBuriedAboutBoxBackWithTheFocus) {
  Program program;
  ASSERT_TRUE(program.PickFromTrayMenu(4));
  HWND box = program.WaitForWindow("TAboutForm");
  ASSERT_TRUE(box);
  ASSERT_TRUE(program.WaitUntilInFront(box));
  Editor editor;  // comes up in front of it
  ASSERT_TRUE(editor.ToFront());
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == editor.Window(); }));
  ASSERT_TRUE(XClick(TrayIcon(), 1));
  ForegroundLog log;
  EXPECT_EQ(WatchInFront(program, log, box, nullptr), "");
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(Hidden(box, 3000)) << "Esc did not close it";
  if (IsWindow(box) && IsWindowVisible(box)) PostMessageA(box, WM_KEYDOWN, VK_ESCAPE, 0);
}

// The heavy frame stayed on the button pressed at the last showing while the
// focus, and so Enter, was on another: the frame said Enter did one thing and
// Enter did another.
TEST_F(KeyboardStays, TheDefaultFrameIsOnTheButtonEnterPresses) {
  struct Case {
    const char* dialog;
    HWND (*open)(const Program& program);
    const char* byDefault;
    int tabs;  // from the first focus to the other button
    const char* other;
    bool asksForAName;  // leaving by the other button opens the save dialog
  } cases[] = {
      {"chooser",
       [](const Program& program) {
         PressKey(VK_SNAPSHOT);
         return program.WaitForWindow("TFrScegli", "Fotoscatto");
       },
       "&Stampante", 1, "&File", true},
      {"options dialog",
       [](const Program& program) {
         if (!program.PickFromTrayMenu(3)) return HWND(nullptr);
         return program.WaitForWindow("TfrOpzioni", "Opzioni Fotoscatto");
       },
       "OK", 2, "Annulla", false},
  };
  Program program;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    // One showing left by the other button, from the keyboard.
    HWND dialog = c.open(program);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(program.WaitUntilInFront(dialog));
    for (int i = 0; i < c.tabs; ++i) PressKey(VK_TAB);
    PressKey(VK_RETURN);
    ASSERT_TRUE(Hidden(dialog));
    if (c.asksForAName) {
      HWND save = program.WaitForWindow("#32770");
      ASSERT_TRUE(save);
      PostMessageA(save, WM_COMMAND, IDCANCEL, 0);
      ASSERT_TRUE(Hidden(save));
    }

    dialog = c.open(program);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(program.WaitUntilInFront(dialog));
    HWND byDefault = Button(dialog, c.byDefault), other = Button(dialog, c.other);
    EXPECT_TRUE(IsFramed(byDefault)) << "the new showing starts with the frame on " << c.byDefault;
    EXPECT_FALSE(IsFramed(other)) << "the frame stayed on " << c.other << " from the last showing";
    for (int i = 0; i < c.tabs; ++i) PressKey(VK_TAB);
    ASSERT_TRUE(WaitFor([&] { return program.Focus() == other; }, 3000)) << "Tab did not reach " << c.other;
    EXPECT_TRUE(WaitFor([&] { return IsFramed(other) && !IsFramed(byDefault); }, 3000))
        << "the focus is on " << c.other << " but the frame is not";
    ClickButton(dialog, "Annulla");
    ASSERT_TRUE(Hidden(dialog));
  }
}

// Under a window manager (openbox, with its Print binding removed), with another
// program's editor focused, the Print key itself: about one chooser in four took
// no keys at all, its title active but no button focused.
TEST(KeyboardStaysUnderAWindowManager, EveryChooserOpenedByThePrintKeyStaysInFrontWithTheFocus) {
  std::string manager;
  ASSERT_EQ(RunUnix("xprop -root _NET_SUPPORTING_WM_CHECK", &manager), 0);
  ASSERT_NE(manager.find("window id"), std::string::npos) << "no window manager runs: " << manager;
  StoreDestination(0);
  {
    Program program;
    Editor editor;
    ASSERT_TRUE(editor.Window());
    const int captures = CountFromEnvironment("FOTOSCATTO_WATCH_CAPTURES", 10);
    const std::vector<std::string> failures = WatchChoosers(program, captures, [&] {
      // The X server hands the key to the window with the X focus: the editor's,
      // once the window manager has moved it there.
      editor.ToFront();
      RunUnix("for i in $(seq 200); do xdotool getwindowfocus getwindowname 2>/dev/null | grep -q Notepad && break; "
              "sleep 0.05; done; xdotool key Print");
    });
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << captures << " choosers:\n" << Joined(failures);
  }
  DeleteSettingsKey();
}

}  // namespace
