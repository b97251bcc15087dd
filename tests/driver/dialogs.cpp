#include "tests/driver/dialogs.h"

#include <cstring>
#include <stdexcept>

namespace e2e {

std::string WindowText(HWND window) {
  char buffer[1024] = {};
  DWORD_PTR result = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000,
                      &result);
  return buffer;
}

namespace {

struct ChildState {
  const char* className;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectChild(HWND window, LPARAM param) {
  auto* state = reinterpret_cast<ChildState*>(param);
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  if (_stricmp(name, state->className) == 0) state->found.push_back(window);
  return TRUE;
}

std::vector<HWND> Children(HWND parent, const char* className) {
  ChildState state{className, {}};
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&state));
  return state.found;
}

}  // namespace

HWND ChildWithText(HWND parent, const char* className, const char* text) {
  for (HWND child : Children(parent, className)) {
    if (WindowText(child) == text) return child;
  }
  return nullptr;
}

std::vector<std::string> ChildTexts(HWND parent, const char* className) {
  std::vector<std::string> texts;
  for (HWND child : Children(parent, className)) texts.push_back(WindowText(child));
  return texts;
}

void ClickButton(HWND dialog, const char* caption) {
  HWND button = ChildWithText(dialog, "Button", caption);
  if (!button) throw std::runtime_error(std::string("no button ") + caption);
  PostMessageA(button, BM_CLICK, 0, 0);
}

std::string TakeErrorBox(const Program& program, DWORD timeoutMs) {
  HWND box = program.WaitForWindow("#32770", "Fotoscatto", timeoutMs);
  if (!box) return "";
  std::string text;
  for (const std::string& t : ChildTexts(box, "Static")) {
    if (!t.empty()) text += t;
  }
  HWND ok = GetDlgItem(box, IDOK);
  if (ok) PostMessageA(ok, BM_CLICK, 0, 0);
  else PostMessageA(box, WM_COMMAND, IDOK, 0);
  WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000);
  return text;
}

bool AnswerSaveDialog(const Program& program, const std::string& fileName) {
  HWND dialog = program.WaitForWindow("#32770", nullptr, 10000);
  if (!dialog) return false;
  // The name field exists only once the dialog has finished setting itself up.
  HWND edit = nullptr;
  if (!WaitFor([&] { return (edit = GetDlgItem(dialog, 0x47c)) != nullptr && IsWindowVisible(edit); }, 5000)) {
    return false;
  }
  Pump(200);
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(fileName.c_str()));
  if (WindowText(edit) != fileName) return false;
  SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  return WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000);
}

namespace {

struct OwnedBoxSearch {
  DWORD pid;
  HWND owner;
  HWND found;
};

BOOL CALLBACK FindOwnedBox(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<OwnedBoxSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (pid == search->pid && std::strcmp(name, "#32770") == 0 && GetWindow(window, GW_OWNER) == search->owner &&
      IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND WaitForBoxOwnedBy(const Program& program, HWND owner, DWORD timeoutMs) {
  OwnedBoxSearch search{program.Pid(), owner, nullptr};
  WaitFor(
      [&] {
        EnumWindows(FindOwnedBox, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      timeoutMs);
  return search.found;
}

}  // namespace e2e
