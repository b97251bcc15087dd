// The Print Screen key when it is not the program's to have: another program holds
// it, a second copy runs, or Windows 11's Snipping Tool switch takes it. The program
// tells the user once, in a balloon over its icon, keeps trying, and captures with
// the key as soon as it has it.
#include <gtest/gtest.h>
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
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

// The longest line of a text in UTF-8, in characters.
size_t LongestLine(const std::string& text) {
  size_t longest = 0, length = 0;
  for (unsigned char c : text) {
    if (c == '\n') {
      length = 0;
    } else if ((c & 0xC0) != 0x80) {
      longest = std::max(longest, ++length);
    }
  }
  return longest;
}

// How wide the widest line of a balloon's text (UTF-8) is drawn in the font the
// system's tooltips draw it in: the status font of the non-client metrics.
int WidestLinePixels(const std::string& utf8) {
  std::wstring text(utf8.size() + 1, L'\0');
  text.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &text[0], static_cast<int>(text.size())));
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HFONT font = CreateFontIndirectW(&metrics.lfStatusFont);
  HDC dc = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  int widest = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    RECT r = {0, 0, 0, 0};
    DrawTextW(dc, text.c_str() + start, static_cast<int>(end - start), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    widest = std::max(widest, static_cast<int>(r.right));
    start = end + 1;
  }
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return widest;
}

// The tray tooltip's two texts, as the user reads them.
const wchar_t* const kUsualTip = L"Fotoscatto: premi Stamp per fotografare lo schermo";
const wchar_t* const kKeyTakenTip = L"Fotoscatto: Stamp \u00E8 occupato; doppio clic per fotografare";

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
class PrintKeyOnASmallScreen : public PrintKeyBase {};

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
  EXPECT_LE(LongestLine(balloon), 48u) << balloon;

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

// Once the balloon has gone, the tooltip is all the user has left to read: while
// another program holds the key it says so (its "\u00E8" from the program's code
// page), and once the program has the key it names the key again.
TEST_F(PrintKeyTaken, WhileHeldTheTooltipSaysTheKeyIsTakenAndOnceTakenItNamesTheKeyAgain) {
  KeyHolder holder;
  ASSERT_TRUE(holder.Holds());
  Program program;
  ASSERT_TRUE(program.Settle());
  EXPECT_TRUE(TrayTipShows(kKeyTakenTip)) << "no tooltip saying that the key is taken";
  ASSERT_TRUE(holder.Release());
  EXPECT_TRUE(TrayTipShows(kUsualTip)) << "the tooltip did not come back once the key was free";
  HWND chooser = CaptureToChooser(program);
  ASSERT_TRUE(chooser);
  CancelChooser(program, chooser);
}

// Whether a real click (through the X server) in the middle of the balloon that
// shows now closes it within two seconds.
bool ARealClickClosesTheBalloon() {
  HWND balloon = FindBalloon();
  if (!balloon) return false;
  Pump(500);
  const RECT shown = ShownRect(balloon);
  if (IsRectEmpty(&shown)) return false;
  XClickAt(CentreOf(shown), 1, 1);
  return WaitFor([&] { return !IsWindow(balloon) || !IsWindowVisible(balloon); }, 2000);
}

// Known of Wine (8): a click on a balloon neither closes it nor reaches what lies
// under it; it stays its 15 seconds. The least tray program
// (tests/e2e/minimal_tray.cpp) shows a balloon as every tray program does, and
// its balloon takes no click either; the program's must close on a click exactly
// when that one does, and the click must start nothing.
TEST_F(PrintKeyTaken, ARealClickClosesTheBalloonExactlyWhenItClosesTheLeastTrayPrograms) {
  const char* least = std::getenv("FOTOSCATTO_MINIMAL_TRAY");
  ASSERT_TRUE(least) << "FOTOSCATTO_MINIMAL_TRAY is not set";
  const std::string log = ScratchDir() + "\\minimal-tray-balloon.log";
  DeleteFileA(log.c_str());
  std::string line = "\"" + std::string(least) + "\" " + log;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  HWND window = nullptr;
  WaitFor([&] { return (window = FindWindowA("MinimalTray", nullptr)) != nullptr; });
  bool leastShown = false, leastClosed = false;
  if (window) {
    Pump(1000);  // its icon added
    PostMessageA(window, WM_APP + 4, 0, 0);
    leastShown = !WaitForBalloonText().empty();
    leastClosed = leastShown && ARealClickClosesTheBalloon();
    PostMessageA(window, WM_CLOSE, 0, 0);
  }
  if (WaitForSingleObject(info.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 1);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  ASSERT_TRUE(leastShown) << "the least tray program's balloon did not show";
  ASSERT_TRUE(WaitFor([] { return FindBalloon() == nullptr; }, 40000));

  KeyHolder holder;
  ASSERT_TRUE(holder.Holds());
  Program program;
  ASSERT_FALSE(WaitForBalloonText().empty());
  const bool closed = ARealClickClosesTheBalloon();
  std::printf("[ balloon  ] a real click closes the balloon: the least tray program's %s, the program's %s\n",
              leastClosed ? "yes" : "no", closed ? "yes" : "no");
  EXPECT_EQ(closed, leastClosed);
  ASSERT_TRUE(program.Settle());
  EXPECT_EQ(program.FindWindowOf("TFlashForm"), nullptr) << "the click on the balloon started a capture";
  EXPECT_EQ(program.FindWindowOf("TFrScegli"), nullptr);
  EXPECT_TRUE(program.Running());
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
  EXPECT_LE(LongestLine(balloon), 48u) << balloon;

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
    long value;           // -1: no value, -2: the text "1", of the wrong type
    const char* version;  // Wine's reported Windows, "" for its default (Windows 7)
    bool told;
    const char* tool;  // what the balloon calls the tool the switch opens
  };
  const Case cases[] = {
      {"value 1, Windows 7", 1, "", true, "Strumento di cattura"},
      {"value 1, Windows 10 build 18362", 1, "win10", true, "Cattura e annota"},
      {"value 0, Windows 10", 0, "win10", false, ""},
      {"no value, Windows 10 build 18362: off by default before Windows 11", -1, "win10", false, ""},
      {"no value, Windows 7", -1, "", false, ""},
      {"the text \"1\", Windows 10: a value of another type counts as none", -2, "win10", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.value == -2) {
      SetSnippingSwitchAsText("1");
    } else {
      SetSnippingSwitch(c.value);
    }
    SetWineVersion(c.version);
    ASSERT_TRUE(WaitFor([] { return FindBalloon() == nullptr; }, 40000));
    Program program;
    ASSERT_TRUE(program.Settle());
    if (c.told) {
      const std::string balloon = WaitForBalloonText();
      EXPECT_TRUE(Contains(balloon, c.tool)) << balloon;
      EXPECT_TRUE(Contains(balloon, "Impostazioni > Accessibilit\xC3\xA0 > Tastiera")) << balloon;
      EXPECT_TRUE(Contains(balloon, "Stamp")) << balloon;
      EXPECT_LE(LongestLine(balloon), 48u) << balloon;
    } else {
      EXPECT_TRUE(NoBalloonFor(3000)) << BalloonText();
    }
    // The key registered, but while the switch is on it goes to the tool.
    EXPECT_TRUE(TrayTipShows(c.told ? kKeyTakenTip : kUsualTip));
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

// Wine drew a balloon's text on one line: the Snipping Tool's notice was 1146
// pixels wide and cut on a 1024-pixel screen. Each notice, on a screen of 1024 x
// 768, must show whole, as the X server has the balloon's window and in the
// picture it shows there (light, with text).
TEST_F(PrintKeyOnASmallScreen, EachBalloonShowsWhole) {
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024) << "this suite runs on a screen of 1024 x 768";
  ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  enum class Cause { OtherProgram, SecondCopy, SwitchOnWindows10, SwitchOnWindows7 };
  const struct {
    const char* what;
    Cause cause;
  } cases[] = {{"another program holds the key", Cause::OtherProgram},
               {"a second copy runs", Cause::SecondCopy},
               {"the switch on Windows 10", Cause::SwitchOnWindows10},
               {"the switch on Windows 7", Cause::SwitchOnWindows7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WaitFor([] { return FindBalloon() == nullptr; }, 40000)) << "a balloon stayed up: " << BalloonText();
    SetSnippingSwitch(c.cause == Cause::SwitchOnWindows10 || c.cause == Cause::SwitchOnWindows7 ? 1 : -1);
    SetWineVersion(c.cause == Cause::SwitchOnWindows10 ? "win10" : "");
    std::unique_ptr<KeyHolder> holder;
    if (c.cause == Cause::OtherProgram) holder = std::make_unique<KeyHolder>();
    std::unique_ptr<Program> first;
    if (c.cause == Cause::SecondCopy) {
      first = std::make_unique<Program>();
      ASSERT_TRUE(first->Settle());
    }
    Program program;
    const std::string text = WaitForBalloonText();
    ASSERT_FALSE(text.empty()) << "no balloon";
    EXPECT_LE(LongestLine(text), 48u) << text;
    HWND balloon = FindBalloon();
    ASSERT_TRUE(balloon);
    Pump(500);  // drawn
    const RECT shown = ShownRect(balloon);
    ASSERT_FALSE(IsRectEmpty(&shown)) << "the X server has no window for the balloon";
    EXPECT_TRUE(shown.left >= 0 && shown.top >= 0 && shown.right <= 1024 && shown.bottom <= 768)
        << "the balloon reaches past the screen: " << shown.left << "," << shown.top << " to " << shown.right << ","
        << shown.bottom;
    const int widest = WidestLinePixels(text);
    std::printf("[ balloon  ] %s: %ld x %ld pixels at %ld,%ld, its widest line %d pixels\n", c.what,
                shown.right - shown.left, shown.bottom - shown.top, shown.left, shown.top, widest);
    // Wine keeps a balloon inside the screen by cutting what does not fit.
    EXPECT_GT(shown.right - shown.left, widest) << "the balloon cuts its text: " << text;
    const RECT screen = {0, 0, 1024, 768};
    RECT onScreen;
    IntersectRect(&onScreen, &shown, &screen);
    const ShownPicture picture = ShownPictureOf(onScreen);
    EXPECT_TRUE(picture.LightWithText()) << picture.Describe();
    program.PostClose();
    EXPECT_TRUE(program.WaitForExit(10000));
  }
}
