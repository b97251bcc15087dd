// The program's windows under a window manager, as the user reaches them through
// the X server: the real pointer on the tray icon, the real keys, the window
// manager's own minimise. Each case also runs on a bare X server.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/driver/driver.h"
#include "tests/e2e/editor.h"

using namespace e2e;

namespace {

constexpr DWORD kWatchMs = 700;

std::string WindowManager() {
  const char* name = std::getenv("FOTOSCATTO_WINDOW_MANAGER");
  return name ? name : "";
}

// The window that has the X input focus: where the real keys go.
unsigned long XFocus() {
  std::string out;
  if (RunUnix("xdotool getwindowfocus", &out) != 0) return 0;
  return std::strtoul(out.c_str(), nullptr, 10);
}

// What the window manager and the X server say of a window.
std::string XState(unsigned long window) {
  std::string out;
  RunUnix("xprop -id " + std::to_string(window) + " _NET_WM_STATE WM_STATE; xwininfo -id " + std::to_string(window) +
              " | grep 'Map State'",
          &out);
  return out;
}

bool XHidden(unsigned long window) {
  const std::string state = XState(window);
  return state.find("_NET_WM_STATE_HIDDEN") != std::string::npos || state.find("Iconic") != std::string::npos ||
         state.find("IsUnMapped") != std::string::npos || state.find("IsUnviewable") != std::string::npos;
}

bool XClick(POINT at, int clicks) {
  return RunUnix("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click --repeat " +
                 std::to_string(clicks) + " --delay 80 1") == 0;
}

bool XKey(const char* key) { return RunUnix(std::string("xdotool key ") + key) == 0; }

// The program's icon: docked in the panel's tray on a desktop, otherwise in the
// tray window that Wine shows, where the first icon sits 9 pixels in from its left
// edge.
POINT TrayIcon() {
  const std::vector<RECT> docked = ShownTrayIcons().docked;
  if (docked.size() == 1) return CentreOf(docked[0]);
  HWND tray = FindWindowA(nullptr, "Wine System Tray");
  RECT r = {3, 22, 163, 42};
  if (tray) GetWindowRect(tray, &r);
  return {r.left + 9, (r.top + r.bottom) / 2};
}

bool Hidden(HWND window, DWORD timeoutMs = 5000) {
  return WaitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeoutMs);
}

// In front with the keyboard, as Windows and as the X server see it, from the
// moment it first is, for a while: "" or what broke.
std::string WatchInFront(const Program& program, HWND window) {
  const unsigned long x = XWindowOf(window);
  auto inFront = [&] {
    const HWND focus = program.Focus();
    return GetForegroundWindow() == window && focus && (focus == window || IsChild(window, focus));
  };
  if (!WaitFor([&] { return inFront() && XFocus() == x && !XHidden(x); }, 5000)) {
    return std::string("never in front with the keyboard: foreground ") + (inFront() ? "yes" : "no") +
           ", X focus on " + std::to_string(XFocus()) + " (the window is " + std::to_string(x) + "), " + XState(x);
  }
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < kWatchMs) {
    if (!inFront() || XFocus() != x) {
      return "lost it after " + std::to_string(GetTickCount() - start) + " ms: X focus on " +
             std::to_string(XFocus()) + ", " + XState(x);
    }
    Sleep(20);
  }
  return "";
}

// The user clicks into the editor (reaching below the about box): it is in front
// with the keys, also for the X server. "" when it is, otherwise what the
// system and the X server show.
std::string ClickIntoEditor(const Editor& editor) {
  const HWND window = editor.Window();
  if (!window) return "no editor";
  RECT r;
  GetWindowRect(window, &r);
  const unsigned long x = XWindowOf(window);
  auto inFront = [&] { return WaitFor([&] { return GetForegroundWindow() == window && XFocus() == x; }, 2000); };
  for (int click = 1; click <= 2; ++click) {
    XClick({(r.left + r.right) / 2, r.bottom - 40}, 1);
    if (inFront()) {
      if (click > 1) std::printf("[ desktop ] the editor took the keyboard at click %d\n", click);
      return "";
    }
  }
  RunUnix("xdotool windowactivate " + std::to_string(x));
  if (inFront()) {
    std::printf("[ desktop ] the editor took the keyboard when activated through the window manager\n");
    return "";
  }
  // Known on icewm, and of the editor (Wine's notepad), not the program: while
  // icewm keeps the keyboard on its own window ("IceTopWin"), neither clicks
  // into the editor nor its activation move the keyboard there, though Wine
  // takes the editor for its foreground window. The editor alone is then given
  // the X focus, so that the round still starts with it in front.
  if (GetForegroundWindow() == window) {
    const unsigned long before = XFocus();
    RunUnix("xdotool windowfocus --sync " + std::to_string(x));
    if (inFront()) {
      std::printf("[ desktop ] the editor took the keyboard only when given the X focus (on %lu before)\n", before);
      return "";
    }
  }
  std::string under;
  RunUnix("xdotool getmouselocation", &under);
  return "foreground " + std::to_string(reinterpret_cast<ULONG_PTR>(GetForegroundWindow())) + " (the editor is " +
         std::to_string(reinterpret_cast<ULONG_PTR>(window)) + "), X focus on " + std::to_string(XFocus()) +
         " (the editor is " + std::to_string(x) + "), clicked at " + std::to_string((r.left + r.right) / 2) + "," +
         std::to_string(r.bottom - 40) + ", pointer over " + under + ", " + XState(x);
}

// The about box is no taskbar window and not on top: once another program buried
// it, a tray click raised it, but under a window manager the keyboard stayed
// where it was, and Esc or letters reached no window.
TEST(BuriedWindowFocus, ATrayClickGivesTheBuriedAboutBoxTheKeyboard) {
  DeleteSettingsKey();
  Program program(ProgramOptions().Arguments("start"));
  HWND options = program.WaitForWindow("TfrOpzioni", "Opzioni Fotoscatto");
  ASSERT_TRUE(options);
  ClickButton(options, "Annulla");
  HWND box = program.WaitForWindow("TAboutForm");
  ASSERT_TRUE(box);
  ASSERT_TRUE(program.WaitUntilInFront(box));
  Editor editor(480);
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + ", window manager \"" + WindowManager() + "\"");
    ASSERT_EQ(ClickIntoEditor(editor), "") << "the editor did not come in front";
    ASSERT_TRUE(XClick(TrayIcon(), 1));
    EXPECT_EQ(WatchInFront(program, box), "");
  }
  // The real key, through the X server, reaches it.
  XKey("Escape");
  EXPECT_TRUE(Hidden(box, 3000)) << "Esc did not reach the about box";
  if (IsWindow(box) && IsWindowVisible(box)) PostMessageA(box, WM_KEYDOWN, VK_ESCAPE, 0);
  DeleteSettingsKey();
}

// The window manager offers the chooser a minimise button, and a minimised
// chooser has no taskbar entry: a tray click, a double-click and Print Screen
// left it minimised, and only Alt+Tab brought it back.
TEST(MinimisedChooser, ATrayClickDoubleClickOrPrintScreenBringsItBackWithTheFocus) {
  ASSERT_FALSE(WindowManager().empty()) << "without a window manager nothing minimises a window";
  struct Case {
    const char* how;
    void (*bringBack)();
  } cases[] = {
      {"a click on the tray icon", [] { XClick(TrayIcon(), 1); }},
      {"a double-click on the tray icon", [] { XClick(TrayIcon(), 2); }},
      {"Print Screen", [] { PressKey(VK_SNAPSHOT); }},
  };
  StoreDestination(0);
  {
    Program program;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.how) + ", window manager \"" + WindowManager() + "\"");
      PressKey(VK_SNAPSHOT);
      HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
      ASSERT_TRUE(chooser);
      ASSERT_TRUE(program.WaitUntilInFront(chooser));
      const unsigned long x = XWindowOf(chooser);
      ASSERT_NE(x, 0u);
      ASSERT_EQ(RunUnix("xdotool windowminimize " + std::to_string(x)), 0);
      ASSERT_TRUE(WaitFor([&] { return XHidden(x); }, 5000)) << "the window manager did not minimise it: " << XState(x);
      c.bringBack();
      EXPECT_EQ(WatchInFront(program, chooser), "");
      EXPECT_FALSE(IsIconic(chooser));
      XKey("Escape");
      EXPECT_TRUE(Hidden(chooser, 3000)) << "Esc did not reach the chooser";
      if (IsWindow(chooser) && IsWindowVisible(chooser)) ClickButton(chooser, "Annulla");
      ASSERT_TRUE(Hidden(chooser));
      ASSERT_TRUE(program.Settle());
    }
  }
  DeleteSettingsKey();
}

}  // namespace
