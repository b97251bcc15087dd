#include "tests/e2e/front_watch.h"

#include <cstdio>
#include <cstdlib>

#include "tests/driver/driver.h"

namespace e2e {

namespace {

constexpr DWORD kWatchMs = 700;
constexpr DWORD kSampleMs = 5;

}  // namespace

int CountFromEnvironment(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

std::string WatchInFront(const Program& program, const ForegroundLog& log, HWND window, HWND focus) {
  const DWORD shown = log.Now();
  std::string broke;
  DWORD brokeAt = 0;
  if (!program.WaitUntilInFront(window, 5000)) {
    broke = "never came to the front with the focus";
    brokeAt = log.Now();
  } else {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kWatchMs) {
      const HWND foreground = GetForegroundWindow();
      const HWND now = program.Focus();
      const bool focused = focus ? now == focus : now && (now == window || IsChild(window, now));
      if (foreground != window || !focused) {
        char what[160];
        std::snprintf(what, sizeof what, "lost it %lu ms after it came to the front",
                      static_cast<unsigned long>(GetTickCount() - start));
        broke = what;
        brokeAt = log.Now();
        break;
      }
      Sleep(kSampleMs);
    }
  }
  if (broke.empty()) return "";
  Pump(1000);  // what followed belongs in the log too
  return broke + "; the foreground, from 2 s before it showed:\n" +
         log.Between(shown > 2000 ? shown - 2000 : 0, brokeAt + 1000);
}

HWND Button(HWND dialog, const char* caption) { return ChildWithText(dialog, "Button", caption); }

bool Hidden(HWND window, DWORD timeoutMs) {
  return WaitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeoutMs);
}

POINT CentreOf(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool XClick(POINT at, int clicks) {
  const std::string command = "xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) +
                              " click --repeat " + std::to_string(clicks) + " --delay 80 1";
  return RunUnix(command) == 0;
}

bool CloseChooser(HWND chooser, bool byEscape, Input input) {
  if (byEscape) {
    if (input == Input::X) {
      RunUnix("xdotool key Escape");
    } else {
      PressKey(VK_ESCAPE);
    }
  } else if (HWND cancel = Button(chooser, "Annulla")) {
    const POINT at = CentreOf(cancel);
    if (input == Input::X) {
      XClick(ShownAt(chooser, at), 1);
    } else {
      ClickMouse(MouseButton::Left, at.x, at.y);
    }
  }
  if (Hidden(chooser, 3000)) return true;
  ClickButton(chooser, "Annulla");
  Hidden(chooser);
  return false;
}

std::vector<std::string> WatchChoosers(const Program& program, int captures, const std::function<void()>& press,
                                       Input input) {
  ForegroundLog log;
  std::vector<std::string> failures;
  for (int i = 1; i <= captures; ++i) {
    press();
    HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
    if (!chooser) {
      failures.push_back("capture " + std::to_string(i) + ": no chooser");
      break;
    }
    std::string broke = WatchInFront(program, log, chooser, Button(chooser, "&Stampante"));
    const bool closed = CloseChooser(chooser, input == Input::X || i % 2 == 1, input);
    if (broke.empty() && !closed) broke = "took no key or click to close";
    if (!broke.empty()) failures.push_back("capture " + std::to_string(i) + ": " + broke);
  }
  std::printf("[ watch    ] %d of %d choosers stayed in front with the focus\n",
              captures - static_cast<int>(failures.size()), captures);
  return failures;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

}  // namespace e2e
