// The about box's hints as the user sees them: the real pointer rests on each
// click area, moved through the X server, and the X server's own picture of the
// hint is read (Wine's copy of the screen can differ from it).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/driver/driver.h"

using namespace e2e;

namespace {

struct Area {
  const char* name;
  int left, top, width, height;
  const char* hint;
};

// The click areas of each page, in client coordinates, in the order the pointer visits them.
const Area kItalianPage[] = {
    {"lnkURLGrandeIT", 666, 7, 80, 537, "Clicca qui per visitare il nostro sito"},
    {"lnkURLPiccoloIT", 557, 462, 91, 16, "Clicca qui per visitare il nostro sito"},
    {"lnkEnglish", 43, 129, 44, 30, "Click here to read this page in english"},
};
const Area kEnglishPage[] = {
    {"lnkURLPiccoloEN", 539, 496, 91, 16, "Click here to visit our site"},
    {"lnkURLGrandeEN", 666, 7, 80, 537, "Click here to visit our site"},
    {"lnkItaliano", 43, 90, 44, 30, "Clicca qui per leggere questa pagina in italiano"},
};

// The real pointer comes to rest at a point: two moves a pixel apart, through the X server.
void RestPointer(POINT at) {
  RunUnix("xdotool mousemove " + std::to_string(at.x - 1) + " " + std::to_string(at.y) + " sleep 0.05 mousemove " +
          std::to_string(at.x) + " " + std::to_string(at.y));
}

// A visible system tooltip of a process, or null.
HWND ShownTooltipOf(DWORD pid) {
  for (HWND w = FindWindowA("tooltips_class32", nullptr); w; w = FindWindowExA(nullptr, w, "tooltips_class32", nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == pid && IsWindowVisible(w)) return w;
  }
  return nullptr;
}

// Rests the pointer at a point until the hint that shown finds shows there with
// the text wanted (any text when null); the hint, or null. Every move starts the
// hint's pause again, so the pointer stays put while it waits.
HWND RestUntilHint(POINT at, const std::function<HWND()>& shown, const char* text) {
  HWND tip = nullptr;
  for (int attempt = 0; attempt < 3; ++attempt) {
    RestPointer(at);
    if (WaitFor(
            [&] {
              tip = shown();
              return tip && (!text || WindowText(tip) == text);
            },
            3000)) {
      return tip;
    }
  }
  return nullptr;
}

// The X picture of a hint once it has shown and the pointer has rested 0.8 s.
ShownPicture RestedHint(HWND tip) {
  Pump(800);
  RECT r;
  GetWindowRect(tip, &r);
  return ShownPictureOf(r);
}

// The hint when it shows just above or below the pointer, otherwise null.
HWND NearPointer(HWND tip, POINT at) {
  RECT r;
  if (!tip || !GetWindowRect(tip, &r)) return nullptr;
  return std::abs(r.top - at.y) <= 40 || std::abs(r.bottom - at.y) <= 40 ? tip : nullptr;
}

// The hint lies wholly inside the window's client area.
bool InsideClientArea(HWND tip, HWND window) {
  RECT t, client;
  GetWindowRect(tip, &t);
  GetClientRect(window, &client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  return t.left >= client.left && t.top >= client.top && t.right <= client.right && t.bottom <= client.bottom;
}

// What this machine's Wine shows of the system's tooltip in a program that does
// nothing else (bare_tooltip.cpp): whether it draws it at all.
ShownPicture BareTooltip() {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  std::string line = "\"" + std::string(FOTOSCATTO_BARE_TOOLTIP) + "\"";
  ShownPicture picture;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return picture;
  }
  HWND window = nullptr;
  WaitFor([&] { return (window = FindWindowA("BareTooltipHost", nullptr)) != nullptr && IsWindowVisible(window); });
  if (window) {
    POINT at = {100, 50};
    ClientToScreen(window, &at);
    const DWORD pid = info.dwProcessId;
    if (HWND tip = RestUntilHint(at, [pid] { return ShownTooltipOf(pid); }, nullptr)) picture = RestedHint(tip);
    PostMessageA(window, WM_CLOSE, 0, 0);
  }
  if (WaitForSingleObject(info.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 0);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return picture;
}

// With the real pointer at rest, the flag's hint (and once the small web link's)
// showed as a solid black bar on the X server, while Wine's own copy of the
// screen had its text on white: the hints were the system's tooltips, top-level
// windows. They are now child windows of the box, drawn into its own X window.
TEST(AboutHintsOnScreen, EveryHintOfBothPagesShowsItsTextOnALightBackground) {
  // The record of Wine's behaviour (8.0 on Xvfb): the system's tooltip, a
  // top-level popup, that lies wholly on another window of its program stays a
  // black bar on the X server, its text only in Wine's own copy of the screen;
  // bare_tooltip.cpp shows it with nothing of the program's. The program's
  // hints must draw whatever it shows.
  ShownPicture bare = BareTooltip();
  // As a desktop starts (seen on xfce, about 1 entry in 6) the bare program's
  // tooltip may not show to its first pointer rests: that program is started again.
  if (bare.total == 0) {
    std::printf("[ hints    ] the bare tooltip program showed no tooltip; started again\n");
    bare = BareTooltip();
  }
  ASSERT_GT(bare.total, 0) << "the bare tooltip program showed no tooltip, twice";
  std::printf("[ hints    ] a bare tooltip on this X server: %s (%s)\n",
              bare.LightWithText() ? "drawn" : "not drawn, Wine's known fault", bare.Describe().c_str());
  DeleteSettingsKey();
  Program program(ProgramOptions().Arguments("start"));
  HWND options = program.WaitForWindow("TfrOpzioni", "Opzioni Fotoscatto");
  ASSERT_TRUE(options);
  ClickButton(options, "Annulla");
  HWND box = program.WaitForWindow("TAboutForm");
  ASSERT_TRUE(box);
  ASSERT_TRUE(program.WaitUntilInFront(box));
  for (const auto* page : {&kItalianPage, &kEnglishPage}) {
    for (const Area& area : *page) {
      SCOPED_TRACE(area.name);
      POINT at = {area.left + area.width / 2, area.top + area.height / 2};
      ClientToScreen(box, &at);
      // Two areas share a text: the hint of the one before, still up as the pointer
      // moves on, is not taken for this area's, which shows by the pointer.
      HWND tip = RestUntilHint(
          at, [&] { return NearPointer(program.FindHint(), at); }, area.hint);
      ASSERT_TRUE(tip) << "no hint \"" << area.hint << "\"";
      const ShownPicture shown = RestedHint(tip);
      EXPECT_TRUE(shown.LightWithText()) << shown.Describe();
      EXPECT_TRUE(InsideClientArea(tip, box)) << "the hint reaches past the box's client area";
      RECT r;
      GetWindowRect(tip, &r);
      std::printf("[ hints    ] %s: %ld x %ld at %ld, %ld from the pointer, %s\n", area.name, r.right - r.left,
                  r.bottom - r.top, r.left - at.x, r.top - at.y, shown.Describe().c_str());
    }
    // The flag of the page, the last area visited, turns it.
    RunUnix("xdotool click 1");
  }
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return program.FindWindowOf("TAboutForm") == nullptr; }, 5000));
  DeleteSettingsKey();
}

}  // namespace
