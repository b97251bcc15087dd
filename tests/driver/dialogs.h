#pragma once
// The program's dialogs and controls, read and pressed from outside.

#include <windows.h>

#include <string>
#include <vector>

#include "tests/driver/process.h"

namespace e2e {

HWND ChildWithText(HWND parent, const char* className, const char* text);
std::string WindowText(HWND window);  // works across processes
std::vector<std::string> ChildTexts(HWND parent, const char* className);
void ClickButton(HWND dialog, const char* caption);

// The error box the program shows: caption "Fotoscatto"; returns its message text
// and closes it, or "" when none appeared in time.
std::string TakeErrorBox(const Program& program, DWORD timeoutMs = 10000);

// The save dialog of the program: types a name and confirms it.
bool AnswerSaveDialog(const Program& program, const std::string& fileName);

// A system message box (#32770) of the program that the given window owns, as the
// save dialog's question before it replaces a file; null when none shows in time.
HWND WaitForBoxOwnedBy(const Program& program, HWND owner, DWORD timeoutMs = 5000);

}  // namespace e2e
