#include "platform/win32/foreground.h"

#include <cstring>

namespace {

bool TakesInput(HWND window) {
  return window && IsWindow(window) && IsWindowVisible(window) && IsWindowEnabled(window) &&
         !(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
}

bool OfThisThread(HWND window) { return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId(); }

// The modal windows that hold the program, innermost last. Modal windows nest only
// as deep as the user can open one over another, so a fixed room is enough, and
// no allocation can fail while an error box is being shown.
struct ModalEntry {
  unsigned id;
  HWND window;  // a form's own window
  HWND owner;   // or the owner of a system dialog or message box
};
ModalEntry modalEntries[16];
unsigned modalCount = 0;
unsigned nextModalId = 1;

struct OwnedDialogSearch {
  HWND owner;
  HWND found;
};

BOOL CALLBACK FindOwnedDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<OwnedDialogSearch*>(param);
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  // The system's dialog class: the common dialogs and the message box.
  if (std::strcmp(name, "#32770") == 0 && GetWindow(window, GW_OWNER) == search->owner && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// A window manager that frames a window may put the frame where the window was
// asked to be, and so the window itself lower by the frame's title bar, at
// every mapping (icewm does); Wine then counts the window where it was moved,
// and the next showing moves it lower still. Asked for its place once it is
// mapped, the window manager puts the window itself there, and Wine's idea of
// it and the window manager's agree.
void PutBack(HWND window, const RECT& place) {
  if (IsIconic(window) || IsZoomed(window)) return;
  SetWindowPos(window, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void ShowInPlace(HWND window, int command) {
  RECT place = {};
  const bool placed = GetWindowRect(window, &place) != FALSE;
  ShowWindow(window, command);
  if (placed) PutBack(window, place);
}

void TakeForeground(HWND window) {
  if (!window || !IsWindowVisible(window)) return;
  if (SetForegroundWindow(window) && GetForegroundWindow() == window) return;
  SetActiveWindow(window);
}

void ShowWithoutActivation(HWND window) { ShowInPlace(window, SW_SHOWNOACTIVATE); }

ActivationToRestore::ActivationToRestore() : active_(GetActiveWindow()), focus_(GetFocus()) {}

void ActivationToRestore::Restore() const {
  // A hidden or disabled window is never activated: a hidden one would take the
  // keys from every window the user can see.
  if (!TakesInput(active_)) return;
  if (GetActiveWindow() != active_) {
    // The foreground comes back only when no other program has it now.
    HWND foreground = GetForegroundWindow();
    if (!foreground || foreground == GetDesktopWindow() || OfThisThread(foreground)) {
      TakeForeground(active_);
    } else {
      SetActiveWindow(active_);
    }
    return;
  }
  // Still active (the modal window never took the activation), but disabling it
  // while the modal window was up took the focus from it.
  if (!GetFocus() && focus_ && IsWindow(focus_) && IsWindowVisible(focus_) && IsWindowEnabled(focus_) &&
      (focus_ == active_ || IsChild(active_, focus_))) {
    SetFocus(focus_);
  }
}

ModalWindowScope::ModalWindowScope(HWND window, HWND owner) : id_(nextModalId++) {
  if (modalCount < sizeof modalEntries / sizeof modalEntries[0]) modalEntries[modalCount++] = {id_, window, owner};
}

ModalWindowScope::~ModalWindowScope() {
  for (unsigned i = modalCount; i-- > 0;) {
    if (modalEntries[i].id != id_) continue;
    for (unsigned j = i; j + 1 < modalCount; ++j) modalEntries[j] = modalEntries[j + 1];
    --modalCount;
    return;
  }
}

HWND ModalWindow() {
  if (modalCount == 0) return nullptr;
  const ModalEntry& innermost = modalEntries[modalCount - 1];
  HWND window = innermost.window;
  if (!window) {
    // A system dialog may hold its own question in turn (the save dialog asks
    // before it replaces a file): the innermost one is the one that takes input.
    for (HWND owner = innermost.owner; owner;) {
      OwnedDialogSearch search{owner, nullptr};
      EnumThreadWindows(GetCurrentThreadId(), FindOwnedDialog, reinterpret_cast<LPARAM>(&search));
      if (search.found) window = search.found;
      owner = search.found;
    }
  }
  return TakesInput(window) ? window : nullptr;
}

bool BringModalWindowForward() {
  HWND window = ModalWindow();
  if (!window) return false;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  RECT place = {};
  const bool placed = GetWindowRect(window, &place) != FALSE;
  if (GetForegroundWindow() != window) {
    // A window manager can minimise the window without the system knowing (Wine
    // keeps it shown), and Wine asks it for no activation: the window comes back
    // raised but without the keyboard. A window shown afresh is one the window
    // manager maps in front and focuses. One that is still the foreground window
    // is left mapped: hiding it would hand the X focus to the root window.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (placed) PutBack(window, place);
  }
  // Raised too: a window that is still the foreground one may lie under others.
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  TakeForeground(window);
  return true;
}

void ForegroundForMenu(HWND hiddenOwner) { SetForegroundWindow(hiddenOwner); }
