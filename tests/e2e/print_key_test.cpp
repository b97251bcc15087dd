// The Print Screen key when it is not the program's to have: another program holds
// it, a second copy runs, or Windows 11's Snipping Tool switch takes it. The program
// tells the user once, in a balloon over its icon, keeps trying, and captures with
// the key as soon as it has it.
#include <gtest/gtest.h>
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "support/program_names.h"
#include "tests/driver/driver.h"
#include "tests/e2e/editor.h"
#include "tests/printer_presence.h"

using namespace e2e;

namespace {

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The program's balloons: its NIM_MODIFY calls (dwMessage 1) as shell32 traces
// them, in the balloon's own record (the wide layout of Windows 2000, 936 bytes).
// The icon's own changes (tip, picture, and the check that the shell still has
// it when a taskbar announces itself) come in the first layout, which shell32
// traces at the size of its wide copy.
int TracedBalloonRequests(const std::string& trace) {
  int count = 0;
  const std::string call = "dwMessage = 1, nid->cbSize=" + std::to_string(NOTIFYICONDATAW_V2_SIZE);
  for (size_t at = 0; (at = trace.find(call, at)) != std::string::npos; ++at) ++count;
  return count;
}

class PrintKeyBase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_PRINTER();
    StoreDestination(0);  // ask each time: a capture shows the chooser
    SetSnippingSwitch(-1);
    SetWineVersion("");
    // A balloon of the case before must be gone, or it would be read as this one's.
    ASSERT_TRUE(WaitFor([] { return FindBalloon() == nullptr; }, 40000)) << "a balloon stayed up: " << BalloonText();
  }
  void TearDown() override {
    SetSnippingSwitch(-1);
    SetWineVersion("");
  }

  static HWND CaptureToChooser(const Program& program) {
    PressKey(VK_SNAPSHOT);
    return program.WaitForWindow("TFrScegli", "Fotoscatto");
  }
  static void CancelChooser(const Program& program, HWND chooser) {
    ClickButton(chooser, "Annulla");
    EXPECT_TRUE(WaitFor([&] { return program.FindWindowOf("TFrScegli") == nullptr; }, 5000));
  }
  // Watches for a while: the first balloon after the desktop starts can be slow.
  static bool NoBalloonFor(DWORD ms) {
    return !WaitFor([] { return FindBalloon() != nullptr; }, ms);
  }
};

class PrintKeyTaken : public PrintKeyBase {};

class SnippingSwitch : public PrintKeyBase {};
class PrintKeyUnderAWindowManager : public PrintKeyBase {};

}  // namespace

TEST_F(PrintKeyTaken, WineRefusesASecondRegistrationWithError1409AsWindowsDoes) {
  KeyHolder first;
  ASSERT_TRUE(first.Holds());
  KeyHolder second;
  EXPECT_FALSE(second.Holds());
  EXPECT_EQ(second.ExitCode(), 1409u) << "ERROR_HOTKEY_ALREADY_REGISTERED";
}

TEST_F(PrintKeyTaken, HeldAtStartTheBalloonSaysSoTheKeyGoesToTheHolderAndTheIconStillCaptures) {
  KeyHolder holder;
  ASSERT_TRUE(holder.Holds());
  Program program;
  const std::string balloon = WaitForBalloonText();
  EXPECT_TRUE(Contains(balloon, "Stamp")) << balloon;
  EXPECT_TRUE(Contains(balloon, "altro programma")) << balloon;
  EXPECT_TRUE(Contains(balloon, "doppio clic")) << balloon;
  EXPECT_FALSE(Contains(balloon, "Strumento di cattura")) << balloon;

  PressKey(VK_SNAPSHOT);
  EXPECT_TRUE(holder.WaitForPress(5000)) << "Print Screen goes to the program that holds it";
  ASSERT_TRUE(program.Settle());
  EXPECT_EQ(program.FindWindowOf("TFlashForm"), nullptr);
  EXPECT_EQ(program.FindWindowOf("TFrScegli"), nullptr);

  program.Tray(WM_LBUTTONDBLCLK);
  HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
  ASSERT_TRUE(chooser) << "the icon's double-click captures whoever holds the key";
  CancelChooser(program, chooser);
}

// The balloon is the desktop's window: the user typing in another program keeps
// the foreground and the keyboard while it shows, and the key goes to the holder.
// Watched every 5 ms for a second after each balloon shows, in several runs.
static void WatchTheBalloonLeaveTheKeyboard(int runs) {
  KeyHolder holder;
  ASSERT_TRUE(holder.Holds());
  Editor editor;  // started by the test, and so in front from its start
  ASSERT_TRUE(editor.Window());
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == editor.Window(); }, 5000));
  std::string typed;
  for (int run = 0; run < runs; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_TRUE(WaitFor([] { return FindBalloon() == nullptr; }, 40000));
    Program program;
    const std::string balloon = WaitForBalloonText();
    EXPECT_TRUE(Contains(balloon, "altro programma")) << balloon;
    int away = 0;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 1000; Sleep(5)) {
      if (GetForegroundWindow() != editor.Window()) ++away;
    }
    EXPECT_EQ(away, 0) << "samples with another window in front while the balloon showed";
    PressKey(static_cast<WORD>('A' + run));
    typed += static_cast<char>('a' + run);
    EXPECT_TRUE(WaitFor([&] { return editor.Text() == typed; }, 3000)) << editor.Text();
    PressKey(VK_SNAPSHOT);
    EXPECT_TRUE(holder.WaitForPress(5000));
    program.PostClose();
    ASSERT_TRUE(program.WaitForExit(10000));
  }
}

TEST_F(PrintKeyTaken, TheBalloonLeavesTheForegroundAndTheKeyboardWithTheProgramInFront) {
  WatchTheBalloonLeaveTheKeyboard(5);
}

// The same under openbox, which manages the tray window and the editor.
TEST_F(PrintKeyUnderAWindowManager, TheBalloonShowsAndLeavesTheKeyboardWithTheProgramInFront) {
  WatchTheBalloonLeaveTheKeyboard(5);
}

TEST_F(PrintKeyTaken, WhenTheHolderLetsGoTheKeyCapturesWithinThreeSecondsInTheSameProcess) {
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    KeyHolder holder;
    ASSERT_TRUE(holder.Holds());
    Program program;
    const DWORD pid = program.Pid();
    ASSERT_TRUE(program.Settle());
    ASSERT_TRUE(holder.Release());
    Pump(3000);
    HWND chooser = CaptureToChooser(program);
    ASSERT_TRUE(chooser) << "Print Screen captures 3 s after the other program let go";
    EXPECT_EQ(program.Pid(), pid);
    EXPECT_TRUE(program.Running());
    CancelChooser(program, chooser);
    // Taken again later in the run: the program keeps the key, and says nothing more.
    KeyHolder late;
    EXPECT_FALSE(late.Holds()) << "once had, the key stays the program's";
    ASSERT_TRUE(program.Settle());
    EXPECT_EQ(TracedBalloonRequests(program.Trace()), 1);
  }
}

TEST_F(PrintKeyTaken, ASettingChangeAfterTheHolderLetGoGivesTheKeyAtOnce) {
  KeyHolder holder;
  ASSERT_TRUE(holder.Holds());
  Program program;
  ASSERT_TRUE(program.Settle());
  ASSERT_TRUE(holder.Release());
  // As Windows announces a change made in Settings: sent, so it has been handled
  // when the call returns, long before the next 2-second try.
  DWORD_PTR result = 0;
  SendMessageTimeoutA(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("Keyboard"), SMTO_ABORTIFHUNG,
                      3000, &result);
  HWND chooser = CaptureToChooser(program);
  ASSERT_TRUE(chooser) << "the setting change made the program take the key";
  CancelChooser(program, chooser);
}

TEST_F(PrintKeyTaken, ASecondCopySaysTheFirstRunsAndTakesTheKeyWhenTheFirstQuits) {
  Program first;
  ASSERT_TRUE(first.Settle());
  EXPECT_TRUE(NoBalloonFor(1000)) << BalloonText();
  Program second;
  const std::string balloon = WaitForBalloonText();
  EXPECT_TRUE(Contains(balloon, "Fotoscatto \xC3\xA8 gi\xC3\xA0 in esecuzione")) << balloon;
  EXPECT_TRUE(Contains(balloon, "Stamp")) << balloon;

  HWND chooser = CaptureToChooser(first);
  ASSERT_TRUE(chooser) << "Print Screen captures with the first copy";
  CancelChooser(first, chooser);
  ASSERT_TRUE(second.Settle());
  EXPECT_EQ(second.FindWindowOf("TFlashForm"), nullptr);

  // The first copy alone is told to quit (PostClose would end both).
  PostMessageA(first.MainWindow(), CloseMessageNumber(), 0, 0);
  ASSERT_TRUE(first.WaitForExit(10000));
  ASSERT_TRUE(second.Running());
  Pump(3000);
  chooser = CaptureToChooser(second);
  ASSERT_TRUE(chooser) << "the second copy took the key when the first ended";
  CancelChooser(second, chooser);
  EXPECT_EQ(TracedBalloonRequests(second.Trace()), 1);
}

TEST_F(PrintKeyTaken, TheKeyFreeAtStartShowsNoBalloonAndCaptures) {
  Program program;
  ASSERT_TRUE(program.Settle());
  EXPECT_TRUE(NoBalloonFor(4000)) << BalloonText();
  EXPECT_EQ(TracedBalloonRequests(program.Trace()), 0);
  HWND chooser = CaptureToChooser(program);
  ASSERT_TRUE(chooser);
  CancelChooser(program, chooser);
}

// What the shell sends to the icon's callback about a balloon: shown, hidden,
// timed out, clicked. None of them is a mouse message, and none starts anything.
TEST_F(PrintKeyTaken, TheBalloonsNotificationsToTheCallbackStartNothing) {
  KeyHolder holder;
  ASSERT_TRUE(holder.Holds());
  Program program;
  for (UINT notification : {NIN_BALLOONSHOW, NIN_BALLOONHIDE, NIN_BALLOONTIMEOUT, NIN_BALLOONUSERCLICK}) {
    SCOPED_TRACE(notification);
    program.Tray(notification);
    ASSERT_TRUE(program.Settle());
    EXPECT_EQ(program.FindWindowOf("TFlashForm"), nullptr);
    EXPECT_EQ(program.FindWindowOf("TFrScegli"), nullptr);
    EXPECT_EQ(program.FindWindowOf("#32768"), nullptr) << "no menu";
    EXPECT_EQ(program.FindWindowOf("#32770"), nullptr) << "no box";
  }
  // And the icon still answers as before.
  program.Tray(WM_LBUTTONDBLCLK);
  HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
  ASSERT_TRUE(chooser);
  CancelChooser(program, chooser);
}

// The switch is read at start-up; Wine has no Snipping Tool, so the key still
// reaches the program here and the notice is checked by what it says.
TEST_F(SnippingSwitch, TheBalloonNamesTheSnippingToolOnlyWhereTheSwitchIsOn) {
  struct Case {
    const char* what;
    long value;           // -1: no value
    const char* version;  // Wine's reported Windows, "" for its default (Windows 7)
    bool told;
  };
  const Case cases[] = {
      {"value 1, Windows 7", 1, "", true},
      {"value 1, Windows 10 build 18362", 1, "win10", true},
      {"value 0, Windows 10", 0, "win10", false},
      {"no value, Windows 10 build 18362: off by default before Windows 11", -1, "win10", false},
      {"no value, Windows 7", -1, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetSnippingSwitch(c.value);
    SetWineVersion(c.version);
    ASSERT_TRUE(WaitFor([] { return FindBalloon() == nullptr; }, 40000));
    Program program;
    ASSERT_TRUE(program.Settle());
    if (c.told) {
      const std::string balloon = WaitForBalloonText();
      EXPECT_TRUE(Contains(balloon, "Strumento di cattura")) << balloon;
      EXPECT_TRUE(Contains(balloon, "Impostazioni > Accessibilit\xC3\xA0 > Tastiera")) << balloon;
      EXPECT_TRUE(Contains(balloon, "Stamp")) << balloon;
    } else {
      EXPECT_TRUE(NoBalloonFor(3000)) << BalloonText();
    }
    EXPECT_EQ(TracedBalloonRequests(program.Trace()), c.told ? 1 : 0);
    // Told even though the registration succeeded: the key is the program's here.
    HWND chooser = CaptureToChooser(program);
    ASSERT_TRUE(chooser);
    CancelChooser(program, chooser);
  }
}

TEST_F(SnippingSwitch, AClickOnTheBalloonWhereNothingOpensTheSettingsShowsNoErrorBox) {
  SetSnippingSwitch(1);
  Program program;
  ASSERT_FALSE(WaitForBalloonText().empty());
  // The user's click on the balloon, and the shell's notification of it.
  if (HWND balloon = FindBalloon()) {
    RECT box = {};
    GetWindowRect(balloon, &box);
    ClickMouse(MouseButton::Left, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
  }
  program.Tray(NIN_BALLOONUSERCLICK);
  ASSERT_TRUE(program.Settle());
  // Wine's own box for an address with no handler would show from the program's
  // process, and the call would wait for it.
  EXPECT_FALSE(WaitFor([&] { return program.FindWindowOf("#32770") != nullptr; }, 2000))
      << WindowText(program.FindWindowOf("#32770"));
  program.Tray(WM_LBUTTONDBLCLK);
  HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
  ASSERT_TRUE(chooser) << "the program still answers";
  CancelChooser(program, chooser);
}
