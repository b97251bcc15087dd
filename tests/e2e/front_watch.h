#pragma once
// What the keyboard tests watch from another program: that a window of the program
// comes to the front with the focus and keeps both for a while, an editor of the
// user's in front, and the real mouse and keys through the X server.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/driver/process.h"
#include "tests/e2e/editor.h"
#include "tests/e2e/foreground_log.h"

namespace e2e {

// A positive count from the environment, or the fallback.
int CountFromEnvironment(const char* name, int fallback);

// Watches from the moment the window first is in front, for 700 ms, every 5 ms:
// the foreground window is `window`, and the program's focus is on `focus`
// (anywhere in the window when null). "" when it held at every sample; otherwise
// what broke, followed by the foreground log around it.
std::string WatchInFront(const Program& program, const ForegroundLog& log, HWND window, HWND focus);

HWND Button(HWND dialog, const char* caption);
bool Hidden(HWND window, DWORD timeoutMs = 5000);
POINT CentreOf(HWND window);  // the centre of a window on the screen

// A real press of the left button through the X server, where the user would click.
bool XClick(POINT at, int clicks);

// How the user closes the chooser: through Wine's input (SendInput) or through the
// X server (xdotool), as a desktop's user does.
enum class Input { Wine, X };

// Closes the chooser as the user would, by Esc or by a click on "Annulla"; a
// chooser that lost the keyboard takes neither, and is then closed for the next
// capture through its button's message. False in that case.
bool CloseChooser(HWND chooser, bool byEscape, Input input = Input::Wine);

// Captures one after another, each started by `press`, each chooser watched and
// then closed by Esc and by "Annulla" in turn (through the X server, by Esc only).
// The report of each chooser that did not stay in front, or took no key or click
// to close.
std::vector<std::string> WatchChoosers(const Program& program, int captures, const std::function<void()>& press,
                                       Input input = Input::Wine);

std::string Joined(const std::vector<std::string>& lines);

}  // namespace e2e
