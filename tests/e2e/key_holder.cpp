// Another program that holds the plain Print Screen key, as OneDrive, Dropbox or
// another screenshot tool does.
//   key_holder HELD_EVENT RELEASE_EVENT PRESSED_EVENT
//     registers VK_SNAPSHOT with no modifiers, sets HELD_EVENT, sets PRESSED_EVENT
//     at each press of the key, and on RELEASE_EVENT lets go of the key and ends.
// Exit code 0 when it held the key; otherwise the registration's error (1409 when
// another program has the key).
#include <windows.h>

namespace {

void Signal(HANDLE event) {
  if (event) SetEvent(event);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  HANDLE held = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1]);
  HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, argv[2]);
  HANDLE pressed = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[3]);
  if (!held || !release || !pressed) return 2;
  HWND window = CreateWindowExA(0, "STATIC", "key holder", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (!RegisterHotKey(window, 7, 0, VK_SNAPSHOT)) {
    const DWORD error = GetLastError();
    DestroyWindow(window);
    return static_cast<int>(error ? error : 1);
  }
  Signal(held);
  for (;;) {
    const DWORD woke = MsgWaitForMultipleObjects(1, &release, FALSE, 120000, QS_ALLINPUT);
    if (woke != WAIT_OBJECT_0 + 1) break;  // released, or nobody came back for it
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_HOTKEY) Signal(pressed);
      DispatchMessageA(&msg);
    }
  }
  UnregisterHotKey(window, 7);
  DestroyWindow(window);
  return 0;
}
