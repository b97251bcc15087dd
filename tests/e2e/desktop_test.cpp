// On a desktop with a window manager and a panel, as a user meets the program:
// the icon docked in the panel's tray, the real pointer and keys through the X
// server. Each desktop's entry runs these same cases (scripts/desktop.sh starts
// it); none of them brings a window of the program forward itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/literals.h"
#include "support/scrambler.h"
#include "tests/driver/driver.h"
#include "tests/e2e/foreground_log.h"
#include "tests/e2e/front_watch.h"

using namespace e2e;

namespace {

BOOL CALLBACK CollectTooltip(HWND window, LPARAM param) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (lstrcmpiA(name, "tooltips_class32") == 0 && IsWindowVisible(window)) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  }
  return TRUE;
}

// The texts of the visible tooltip windows of every process.
std::vector<std::string> ShownTooltips() {
  std::vector<HWND> windows;
  EnumWindows(CollectTooltip, reinterpret_cast<LPARAM>(&windows));
  std::vector<std::string> texts;
  for (HWND window : windows) texts.push_back(WindowText(window));
  return texts;
}

bool TooltipShows(const std::string& text) {
  for (const std::string& shown : ShownTooltips()) {
    if (shown == text) return true;
  }
  return false;
}

// The centre of an entry of a popup menu (1 the first) of four text entries and a
// separator before the last, as Wine lays it out: a border of 3 pixels, entries of
// one height, the separator about half of one. Menus are private to their process
// under Wine, so the entry's own rectangle cannot be asked for.
POINT MenuEntry(HWND menu, int entry) {
  RECT r;
  GetWindowRect(menu, &r);
  const double height = (r.bottom - r.top - 6) / 4.5;
  return {(r.left + r.right) / 2, r.top + 3 + static_cast<LONG>(height * (entry - 0.5))};
}

std::string ReadLog(const std::string& path) {
  std::string text;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
  }
  return text;
}

// Known behaviour is shown by the least tray program (tests/e2e/minimal_tray.cpp):
// what it does not get from Wine and the window manager, no program gets. Each
// case below first tries the same gesture on it, with the program not running, and
// then expects of the program what that one did, or better.
class LeastTrayProgram {
 public:
  LeastTrayProgram() : log_(ScratchDir() + "\\minimal-tray.log") {
    DeleteFileA(log_.c_str());
    const char* path = std::getenv("FOTOSCATTO_MINIMAL_TRAY");
    if (!path) return;
    std::string line = std::string("\"") + path + "\" " + log_;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_)) return;
    // The dialog is made before the icon is added.
    WaitFor([&] {
      window_ = FindWindowA("MinimalTray", nullptr);
      dialog_ = FindWindowA("MinimalTrayDialog", nullptr);
      return window_ && dialog_;
    });
    const std::vector<RECT> docked = WaitForDockedIcons(1);
    if (!docked.empty()) {
      rect_ = docked[0];
      icon_ = CentreOf(rect_);
    }
  }
  ~LeastTrayProgram() {
    if (!info_.hProcess) return;
    PostMessageA(window_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(info_.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(info_.hProcess, 1);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
    // The next case's program must be the only icon in the tray, and the panel done
    // with laying it out: xfce4-panel's notification area was seen to let go of the
    // tray when the next icon came at once.
    WaitFor([] { return ShownTrayIcons().docked.empty(); });
    Pump(1000);
  }
  LeastTrayProgram(const LeastTrayProgram&) = delete;
  LeastTrayProgram& operator=(const LeastTrayProgram&) = delete;

  bool Docked() const { return window_ && icon_.x >= 0; }
  bool Placed() const { return Docked() && PlacedByWine(rect_); }
  POINT Icon() const { return icon_; }
  bool Logged(const char* what) const { return ReadLog(log_).find(what) != std::string::npos; }
  // Waits until it has handled everything posted to it before.
  void Settle() const {
    const size_t marks = Count("mark");
    PostMessageA(window_, WM_APP + 2, 0, 0);
    WaitFor([&] { return Count("mark") > marks; }, 5000);
  }
  HWND Menu() const {
    for (HWND w = FindWindowA("#32768", nullptr); w; w = FindWindowExA(nullptr, w, "#32768", nullptr)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      if (pid == info_.dwProcessId && IsWindowVisible(w)) return w;
    }
    return nullptr;
  }
  // Its dialog showed; then whether it took Esc pressed through the X server.
  bool DialogTakesEscape() const {
    if (!WaitFor([&] { return Logged("shown") && IsWindowVisible(dialog_); }, 5000)) return false;
    Pump(700);  // as long as the program's windows are watched
    XKeys("Escape");
    const bool took = WaitFor([&] { return Logged("escape"); }, 3000);
    PostMessageA(window_, WM_APP + 3, 0, 0);
    WaitFor([&] { return !IsWindowVisible(dialog_); }, 3000);
    return took;
  }

 private:
  size_t Count(const char* what) const {
    const std::string text = ReadLog(log_);
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
  }
  std::string log_;
  PROCESS_INFORMATION info_ = {};
  HWND window_ = nullptr;
  HWND dialog_ = nullptr;
  RECT rect_ = {};
  POINT icon_ = {-1, -1};
};

// What a window that came up in front did with the keyboard, reported as a line
// of the test's output when it shows a known behaviour.
void Report(const char* what, bool least, bool own) {
  std::printf("[ desktop  ] %s on %s: the least tray program %s, the program %s\n", what, DesktopName().c_str(),
              least ? "yes" : "no", own ? "yes" : "no");
}

class OnADesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(DesktopName(), "") << "this suite runs in a desktop's test bed (wine-test-entry.sh --desktop)";
    ASSERT_TRUE(PanelTrayPresent()) << "no panel owns the system tray on " << DesktopName();
    ASSERT_TRUE(std::getenv("FOTOSCATTO_MINIMAL_TRAY")) << "FOTOSCATTO_MINIMAL_TRAY is not set";
    StoreDestination(0);
  }
  void TearDown() override { DeleteSettingsKey(); }

  // The program's icon as the panel shows it; empty when none docked.
  static RECT DockedIcon() {
    const std::vector<RECT> docked = WaitForDockedIcons(1);
    return docked.empty() ? RECT{} : docked[0];
  }
  // Two moves a pixel apart: the pointer comes to rest there.
  static void RestPointerOn(POINT at) {
    XMovePointer({at.x - 1, at.y});
    XMovePointer(at);
  }
  // What reached the program after a gesture that Wine routes elsewhere: it has
  // handled all that came before, and neither a capture nor its menu shows.
  static bool NothingReached(const Program& program) {
    Pump(1000);  // the gesture's way through Wine's desktop process
    program.Settle();
    return !program.FindWindowOf("TFlashForm") && !program.FindWindowOf("TFrScegli") &&
           !program.FindWindowOf("#32768");
  }
};

// Known on fluxbox (and seen once on tint2): Wine keeps the window of a docked icon
// at the screen's top left corner, where it made it, while the X server shows it
// in the panel's tray; Wine then routes the pointer over the icon to whatever lies
// at that corner, so no gesture on the icon reaches its program. The least tray
// program's icon is placed the same way and takes no click either (the reports
// show both). Each case below names what it expects then.
constexpr const char* kMisplaced = "Wine has the docked icon at the screen's corner";

// Wine fell back to its own tray window (no panel's tray taken), or the icon
// docked but showed no tooltip where the pointer rests on it.
TEST_F(OnADesktop, TheIconDocksInThePanelsTrayAndShowsItsTooltipOnHover) {
  bool leastPlaced = false, leastTip = false;
  {
    LeastTrayProgram least;
    ASSERT_TRUE(least.Docked()) << "the least tray program's icon did not dock";
    leastPlaced = least.Placed();
    RestPointerOn(least.Icon());
    leastTip = WaitFor([] { return TooltipShows("Minimal tray"); }, 3000);
    XMovePointer({640, 400});
  }
  Program program;
  const std::vector<RECT> docked = WaitForDockedIcons(1);
  ASSERT_EQ(docked.size(), 1u) << "the icon is not embedded in the panel's tray";
  const ShownTray tray = ShownTrayIcons();
  EXPECT_TRUE(tray.standalone.empty()) << "a \"Wine System Tray\" window is left on the screen";
  HWND own = FindWindowA(nullptr, "Wine System Tray");
  EXPECT_FALSE(own && IsWindowVisible(own)) << "Wine shows its own tray window";
  const RECT icon = docked[0];
  EXPECT_GE(icon.right - icon.left, 16);
  EXPECT_GE(icon.bottom - icon.top, 16);

  const bool placed = PlacedByWine(icon);
  RestPointerOn(CentreOf(icon));
  const std::string tip = UnscrambleText(kTooltipLiteral);
  const bool shown = WaitFor([&] { return TooltipShows(tip); }, placed ? 5000 : 2000);
  XMovePointer({640, 400});
  if (placed) {
    EXPECT_TRUE(shown) << "no tooltip \"" << tip << "\" over the docked icon";
  } else {
    Report(kMisplaced, !leastPlaced, !placed);
    Report("a tooltip on hover", leastTip, shown);
  }
}

// A double-click on the panel leaves the panel, or Wine's desktop window, active:
// the chooser came up behind, or in front without the keyboard, so Esc went
// elsewhere.
// Known on icewm: its stock setting focuses no dialog mapped while its owner is not
// focused, and it grants none of Wine's activation requests made while its own
// taskbar has the focus; the least tray program's dialog, shown after a
// double-click as the chooser is, takes no Esc either. The chooser must then
// still come up.
TEST_F(OnADesktop, ARealDoubleClickOnTheDockedIconBringsTheChooserInFrontAndEscClosesIt) {
  bool leastPlaced = false, leastShown = false, leastEscape = false;
  {
    LeastTrayProgram least;
    ASSERT_TRUE(least.Docked()) << "the least tray program's icon did not dock";
    leastPlaced = least.Placed();
    ASSERT_TRUE(XClickAt(least.Icon(), 1, 2));
    leastShown = WaitFor([&] { return least.Logged("shown"); }, 3000);
    leastEscape = leastShown && least.DialogTakesEscape();
  }
  Program program;
  const RECT icon = DockedIcon();
  ASSERT_FALSE(IsRectEmpty(&icon)) << "no docked icon";
  if (!PlacedByWine(icon)) {
    Report(kMisplaced, !leastPlaced, true);
    ASSERT_TRUE(XClickAt(CentreOf(icon), 1, 2));
    EXPECT_TRUE(NothingReached(program)) << kMisplaced << ", yet the double-click reached the program";
    Report("a double-click reaches the program", leastShown, false);
    return;
  }
  const bool knownWithoutKeyboard = leastShown && !leastEscape;
  ForegroundLog log;
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE("double-click " + std::to_string(i));
    ASSERT_TRUE(XClickAt(CentreOf(icon), 1, 2));
    HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
    ASSERT_TRUE(chooser) << "no chooser";
    const std::string watched = WatchInFront(program, log, chooser, Button(chooser, "&Stampante"));
    ASSERT_TRUE(XKeys("Escape"));
    const bool closed = Hidden(chooser, 3000);
    if (knownWithoutKeyboard) {
      Report("the window that comes up takes Esc", leastEscape, closed);
    } else {
      EXPECT_EQ(watched, "");
      EXPECT_TRUE(closed) << "Esc did not close the chooser";
    }
    if (!closed) ClickButton(chooser, "Annulla");
    ASSERT_TRUE(Hidden(chooser));
  }
}

// The menu opened but took no click, or "Opzioni" opened the options dialog behind
// the panel or without the keyboard.
// Known on icewm: as for the double-click; the least tray program's dialog opened
// from its menu takes no Esc either. The options dialog must then still come up.
TEST_F(OnADesktop, ARightClickOpensTheMenuAndAClickOnOpzioniOpensTheOptionsWithTheFocus) {
  bool leastPlaced = false, leastMenu = false, leastEscape = false;
  {
    LeastTrayProgram least;
    ASSERT_TRUE(least.Docked()) << "the least tray program's icon did not dock";
    leastPlaced = least.Placed();
    ASSERT_TRUE(XClickAt(least.Icon(), 3, 1));
    HWND menu = nullptr;
    leastMenu = WaitFor([&] { return (menu = least.Menu()) != nullptr; }, 3000);
    if (leastMenu) {
      RECT r;
      GetWindowRect(menu, &r);
      // Its second entry of two.
      ASSERT_TRUE(XClickAt({(r.left + r.right) / 2, r.top + (r.bottom - r.top) * 3 / 4}, 1, 1));
      leastEscape = least.DialogTakesEscape();
    }
  }
  Program program;
  const RECT icon = DockedIcon();
  ASSERT_FALSE(IsRectEmpty(&icon)) << "no docked icon";
  if (!PlacedByWine(icon)) {
    Report(kMisplaced, !leastPlaced, true);
    ASSERT_TRUE(XClickAt(CentreOf(icon), 3, 1));
    EXPECT_TRUE(NothingReached(program)) << kMisplaced << ", yet the right click reached the program";
    Report("a right click opens the menu", leastMenu, false);
    return;
  }
  const bool knownWithoutKeyboard = leastMenu && !leastEscape;
  ForegroundLog log;
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE("right click " + std::to_string(i));
    ASSERT_TRUE(XClickAt(CentreOf(icon), 3, 1));
    HWND menu = program.WaitForWindow("#32768");
    ASSERT_TRUE(menu) << "no menu";
    ASSERT_TRUE(XClickAt(MenuEntry(menu, 3), 1, 1));
    HWND options = program.WaitForWindow("TfrOpzioni", "Opzioni Fotoscatto");
    ASSERT_TRUE(options) << "no options dialog";
    const std::string watched = WatchInFront(program, log, options, nullptr);
    ASSERT_TRUE(XKeys("Escape"));
    const bool closed = Hidden(options, 3000);
    if (knownWithoutKeyboard) {
      Report("the window a menu entry opens takes Esc", leastEscape, closed);
    } else {
      EXPECT_EQ(watched, "");
      EXPECT_TRUE(closed) << "Esc did not close the options dialog";
    }
    if (!closed) ClickButton(options, "Annulla");
    ASSERT_TRUE(Hidden(options));
  }
}

// The window manager kept the chooser from the front (xfwm4 prevents focus
// stealing of its own), or gave it the frame's focus and not the keyboard's. The
// user clicks into the editor before each press: icewm, as it comes, gives a newly
// mapped window of Wine's no focus, and grants no request of Wine's for it.
TEST_F(OnADesktop, ThePrintKeyWithAnEditorInFrontBringsEveryChooserInFrontWithTheFocus) {
  Program program;
  Editor editor;
  ASSERT_TRUE(editor.Window()) << "no editor";
  const int captures = CountFromEnvironment("FOTOSCATTO_DESKTOP_CAPTURES", 10);
  std::vector<std::string> focused;  // the X focus at each press, for a failure's report
  const std::vector<std::string> failures = WatchChoosers(
      program, captures,
      [&] {
        // The X server hands the key to the window with the X focus: the editor's,
        // once the window manager has moved it there.
        const POINT at = ShownAt(editor.Window(), CentreOf(editor.Window()));
        const std::string click = "xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1";
        std::string focus;
        // A click the window manager took for itself is clicked again, as a user would.
        // Known on icewm, and of the editor (Wine's notepad), not the program: while
        // icewm keeps the keyboard on its own window ("IceTopWin"), clicks into the
        // editor make it Wine's foreground window and leave the keyboard where it
        // was. Then the editor alone is given the X focus, and the record says so.
        const std::string editorX = std::to_string(XWindowOf(editor.Window()));
        RunUnix("{ for try in 1 2 3 4 5; do " + click +
                    "; for i in $(seq 40); do xdotool getwindowfocus getwindowname 2>/dev/null | grep -q Notepad && "
                    "break 2; sleep 0.05; done; done; xdotool getwindowfocus getwindowname 2>/dev/null | grep -q Notepad "
                    "|| { echo '(the clicks left the keyboard on' $(xdotool getwindowfocus getwindowname 2>/dev/null)'; "
                    "the editor given it through the X server)'; xdotool windowfocus --sync " + editorX +
                    "; sleep 0.1; }; xdotool getwindowfocus getwindowname; xdotool key Print; }",
                &focus);
        focused.push_back("press " + std::to_string(focused.size() + 1) + ": " + focus);
        if (focus.find("Notepad") == std::string::npos) SaveScreenshot("print-key-unfocused");
        if (focus.find("through the X server") != std::string::npos) {
          std::printf("[ desktop  ] press %zu: %s", focused.size(), focus.c_str());
        }
      },
      Input::X);
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << captures << " choosers:\n"
                                << Joined(failures) << "the X focus at each press:\n" << Joined(focused);
}

// The notice that another program holds the Print Screen key showed in Wine's own
// tray window's place, or nowhere near the icon in the panel.
TEST_F(OnADesktop, TheBalloonOfTheTakenPrintKeyShowsFromTheDockedIcon) {
  XMovePointer({640, 400});  // no tooltip of the icon's to be taken for the balloon
  KeyHolder holder;
  ASSERT_TRUE(holder.Holds());
  Program program;
  const RECT icon = DockedIcon();
  ASSERT_FALSE(IsRectEmpty(&icon)) << "no docked icon";
  const std::string text = WaitForBalloonText();
  EXPECT_NE(text.find("altro programma"), std::string::npos) << "no balloon of the taken key: \"" << text << "\"";
  HWND balloon = FindBalloon();
  ASSERT_TRUE(balloon) << "no balloon";
  EXPECT_TRUE(ShownTrayIcons().standalone.empty()) << "a \"Wine System Tray\" window showed for the balloon";
  RECT shown;
  GetWindowRect(balloon, &shown);
  // Its stem points at the icon: the icon's centre lies beside the balloon's
  // edge, above or below it.
  const POINT at = CentreOf(icon);
  const bool besideIt = at.x >= shown.left - 48 && at.x <= shown.right + 48 &&
                        (std::abs(at.y - shown.top) <= 48 || std::abs(at.y - shown.bottom) <= 48);
  if (PlacedByWine(icon)) {
    EXPECT_TRUE(besideIt) << "the balloon at " << shown.left << "," << shown.top << "-" << shown.right << ","
                          << shown.bottom << " is not by the icon at " << at.x << "," << at.y;
  } else {
    Report(kMisplaced, true, true);
    Report("the balloon shows by the icon", false, besideIt);
  }
}

// Known on every desktop, Wine's and not the program's: under a window manager the
// popup menu of a tray icon takes no keys, and the least tray program's menu takes
// none either. Down and Enter, pressed through the X server while the menu is open,
// are expected to do with the program's menu what they do with that one's, and
// nothing where that one's did not open.
TEST_F(OnADesktop, TheTrayMenuTakesTheKeysExactlyWhenTheLeastTrayProgramsMenuDoes) {
  bool leastMenu = false, leastKeys = false;
  {
    LeastTrayProgram least;
    ASSERT_TRUE(least.Docked()) << "the least tray program's icon did not dock";
    ASSERT_TRUE(XClickAt(least.Icon(), 3, 1));
    HWND menu = nullptr;
    leastMenu = WaitFor([&] { return (menu = least.Menu()) != nullptr; }, 3000);
    if (leastMenu) {
      Pump(300);  // the menu's own loop has started
      XKeys("Down Return");
      // Keys that were taken close the menu; otherwise a click on the desktop does.
      if (!WaitFor([&] { return !IsWindowVisible(menu); }, 1500)) XClickAt({640, 500}, 1, 1);
      WaitFor([&] { return !IsWindow(menu) || !IsWindowVisible(menu); }, 5000);
      least.Settle();
      leastKeys = least.Logged("command 1");
    }
  }
  Program program;
  const RECT icon = DockedIcon();
  ASSERT_FALSE(IsRectEmpty(&icon)) << "no docked icon";
  if (!PlacedByWine(icon)) {
    Report(kMisplaced, !leastMenu, true);
    return;  // no menu to try: the right click's case shows that nothing opens
  }
  ASSERT_TRUE(XClickAt(CentreOf(icon), 3, 1));
  HWND menu = program.WaitForWindow("#32768");
  ASSERT_TRUE(menu) << "the program's menu did not open";
  Pump(300);
  XKeys("Down Return");  // "&Fotoscatto": the capture's notice shows
  if (!WaitFor([&] { return !IsWindowVisible(menu); }, 1500)) XClickAt({640, 500}, 1, 1);
  WaitFor([&] { return !IsWindow(menu) || !IsWindowVisible(menu); }, 5000);
  bool captured = program.FindWindowOf("TFlashForm") != nullptr;
  ASSERT_TRUE(program.Settle());
  captured = captured || program.FindWindowOf("TFlashForm") || program.FindWindowOf("TFrScegli");
  Report("the tray menu takes Down and Enter", leastKeys, captured);
  EXPECT_EQ(captured, leastKeys) << "the program's menu " << (captured ? "took" : "did not take")
                                 << " the keys, the least tray program's " << (leastKeys ? "did" : "did not");
  if (HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto", captured ? 10000 : 0)) {
    ClickButton(chooser, "Annulla");
    Hidden(chooser);
  }
}

// The tops of the least dialog (tests/e2e/reshown_window.cpp) at each of five
// showings, as Wine has it once the window manager has answered, when it is
// shown afresh as it is, or put back in its place after each showing.
std::vector<long> ReshownTops(bool putBack) {
  const std::string log = ScratchDir() + "\\reshown-window.log";
  DeleteFileA(log.c_str());
  std::string line = "\"" + std::string(FOTOSCATTO_RESHOWN_WINDOW) + "\" " + log + " 440 400 5";
  if (putBack) line += " place";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  std::vector<long> tops;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return tops;
  if (WaitForSingleObject(info.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 1);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  const std::string text = ReadLog(log);
  for (size_t at = text.find("shown "); at != std::string::npos; at = text.find("shown ", at + 1)) {
    int showing = 0;
    long left = 0, top = 0;
    if (std::sscanf(text.c_str() + at, "shown %d %ld %ld", &showing, &left, &top) == 3) tops.push_back(top);
  }
  return tops;
}

std::string TopsText(const std::vector<long>& values) {
  std::string text;
  for (long v : values) text += (text.empty() ? "" : " ") + std::to_string(v);
  return text;
}

// Five showings of one chooser: double-clicked up from the docked icon, then
// brought forward by a click on the icon four times, each time shown afresh
// where the window manager does not give it the keyboard. Its place, as the X
// server has it, must stay where it first came up, centred on the screen as Wine
// has it: under icewm each showing moved it 19 pixels down (icewm's title bar),
// Wine's idea of it went further than icewm would draw it, and a click on a
// button it showed reached nothing. Then a real click on each button, where the
// X server shows it, must do what that button does.
class ChooserInPlace : public OnADesktop {};

// What the window manager does to any window shown afresh. Known on icewm: each
// showing moves the window down by icewm's title bar (19 pixels), the first one
// too, as Wine counts it; so a program must put its window back where it belongs
// at each showing, and then the window stays there. The line in the output says
// what this desktop does.
TEST_F(ChooserInPlace, TheLeastDialogShownAfreshStaysInPlaceWhenPutBack) {
  const std::vector<long> asItIs = ReshownTops(false);
  const std::vector<long> putBack = ReshownTops(true);
  ASSERT_EQ(asItIs.size(), 5u);
  ASSERT_EQ(putBack.size(), 5u);
  std::printf(
      "[ desktop  ] a dialog asked to be at top 400 and shown afresh 5 times on %s: at %s as it is, at %s "
      "put back each time\n",
      DesktopName().c_str(), TopsText(asItIs).c_str(), TopsText(putBack).c_str());
  if (WindowManagerName() == "icewm") {
    EXPECT_EQ(TopsText(asItIs), "419 438 457 476 495") << "icewm no longer moves a window shown afresh";
  }
  for (size_t i = 1; i < putBack.size(); ++i) EXPECT_EQ(putBack[i], 400) << "showing " << i + 1;
}

TEST_F(ChooserInPlace, FiveShowingsKeepItsPlaceAndEachButtonTakesARealClick) {
  const std::string saved = ScratchDir() + "\\chooser-in-place.bmp";
  DeleteFileA(saved.c_str());
  Program program;
  const RECT icon = DockedIcon();
  ASSERT_FALSE(IsRectEmpty(&icon)) << "no docked icon";
  const bool placed = PlacedByWine(icon);
  if (!placed) Report(kMisplaced, true, true);
  // A click on the icon where it reaches the program; the shell's own callback
  // where Wine routes clicks on the icon elsewhere (the cases above show it).
  auto onIcon = [&](int clicks) {
    if (placed) {
      ASSERT_TRUE(XClickAt(CentreOf(icon), 1, clicks));
    } else {
      program.Tray(clicks == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
    }
  };
  POINT first = {-1, -1};
  const struct {
    const char* button;
    const char* does;
  } buttons[] = {{"&Stampante", "the printer's error box"},
                 {"&File", "the save dialog"},
                 {"&Appunti", "the picture on the clipboard"},
                 {"Annulla", "nothing"}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.button);
    PutTextOnClipboard("before");
    onIcon(2);
    HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
    ASSERT_TRUE(chooser) << "no chooser";
    Pump(700);  // the window manager's answer to the mapping
    RECT rect;
    GetWindowRect(chooser, &rect);
    const int height = rect.bottom - rect.top, width = rect.right - rect.left;
    EXPECT_EQ(rect.left, std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2));
    EXPECT_EQ(rect.top, std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2)) << "not where it was placed";
    if (first.x < 0) first = ShownCorner(chooser);
    ASSERT_GE(first.x, 0) << "the X server does not show the chooser";
    for (int showing = 1; showing <= 5; ++showing) {
      if (showing > 1) {
        onIcon(1);
        ASSERT_TRUE(program.Settle());
        Pump(700);
      }
      const POINT shown = ShownCorner(chooser);
      EXPECT_TRUE(shown.x == first.x && shown.y == first.y)
          << "showing " << showing << ": the X server has it at " << shown.x << "," << shown.y << ", first at "
          << first.x << "," << first.y;
      POINT client = {0, 0};
      ClientToScreen(chooser, &client);
      const POINT seen = ShownAt(chooser, client);
      EXPECT_TRUE(seen.x == client.x && seen.y == client.y)
          << "showing " << showing << ": Wine has its inside at " << client.x << "," << client.y
          << ", the X server shows it at " << seen.x << "," << seen.y;
    }
    HWND button = Button(chooser, b.button);
    ASSERT_TRUE(button);
    RECT r;
    GetWindowRect(button, &r);
    ASSERT_TRUE(XClickAt(ShownAt(chooser, CentreOf(r)), 1, 1));
    ASSERT_TRUE(Hidden(chooser, 5000)) << "a real click on " << b.button << " did nothing";
    const std::string pressed = b.button;
    if (pressed == "&Stampante") {
      EXPECT_EQ(TakeErrorBox(program), "There is no default printer currently selected") << b.does;
    } else if (pressed == "&File") {
      EXPECT_TRUE(AnswerSaveDialog(program, saved)) << b.does;
      Image image;
      EXPECT_TRUE(WaitFor([&] { return ReadBmpFile(saved, image); })) << b.does;
    } else if (pressed == "&Appunti") {
      Image image;
      EXPECT_TRUE(WaitFor([&] { return ReadClipboardBitmap(image); })) << b.does;
    } else {
      ASSERT_TRUE(program.Settle());
      EXPECT_EQ(ClipboardText(), "before") << b.does;
      EXPECT_EQ(program.FindWindowOf("#32770"), nullptr) << b.does;
    }
    ASSERT_TRUE(program.Settle());
  }
  DeleteFileA(saved.c_str());
}

}  // namespace
