// The least a program does to bring a dialog back to the front: a hidden owner,
// a framed dialog window owned by it at a given place, then hidden and shown
// again some times, as a program brings its window forward for a window manager
// that maps a window shown afresh in front. Under icewm each showing moved the
// window down by the height of icewm's title bar, as Wine had it
// (GetWindowRect) and as the X server had it, unless the program put it back in
// its place at each showing. Usage: e2e_reshown_window.exe LOG LEFT TOP
// SHOWINGS [place] Each showing logs "shown N LEFT TOP" (Wine's window
// rectangle, once what the window manager did to it has come back) to LOG; with
// "place" the window is put back at LEFT, TOP after each showing but the first.
// It ends after the last showing, or on WM_CLOSE.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Handles what came in for a while: the window manager's answer to a mapping
// comes back as messages.
bool PumpFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return false;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

void Log(const char* path, int showing, HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  if (FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "shown %d %ld %ld\n", showing, rect.left, rect.top);
    std::fclose(file);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (__argc < 5) return 2;
  const char* logPath = __argv[1];
  const int left = std::atoi(__argv[2]);
  const int top = std::atoi(__argv[3]);
  const int showings = std::atoi(__argv[4]);
  const bool place = __argc > 5 && std::strcmp(__argv[5], "place") == 0;

  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = "ReshownWindow";
  RegisterClassA(&windowClass);
  HWND owner = CreateWindowExA(0, "ReshownWindow", "Owner", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  HWND window =
      CreateWindowExA(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, "ReshownWindow", "Reshown",
                      WS_POPUP | WS_CAPTION | WS_SYSMENU, left, top, 403, 127, owner, nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  SetForegroundWindow(window);
  if (!PumpFor(1000)) return 0;
  Log(logPath, 1, window);
  for (int showing = 2; showing <= showings; ++showing) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (place) SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetForegroundWindow(window);
    if (!PumpFor(1000)) return 0;
    Log(logPath, showing, window);
  }
  DestroyWindow(window);
  DestroyWindow(owner);
  return 0;
}
