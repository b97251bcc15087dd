// The least a tray program does, for telling Wine's and the window manager's
// faults from the program's: a hidden window, one icon with a tooltip, on a press
// of the right button on it the popup menu opened as every tray program opens it
// (the window made foreground first, then TrackPopupMenu at the pointer), and on the
// menu's second entry, or a second after a double-click (when the program's chooser
// would come up after its notice), a dialog window owned by the hidden one, shown
// and made the foreground window. Each event is logged as a line to the
// file named by its argument:
//   menu       the menu opened
//   command N  entry N was picked (1 "&Primo", 2 "&Secondo")
//   shown      the dialog showed
//   escape     the dialog took Esc (and hid)
//   mark       a WM_APP + 2 posted by the test: everything posted before it is handled
//   balloon click / balloon gone   the shell's notices of a click on the balloon,
//              and of the balloon going (hidden, timed out)
// WM_APP + 3 hides the dialog; WM_APP + 4 shows a balloon over the icon, as every
// tray program shows one (NIM_MODIFY with NIF_INFO, the Windows 2000 record);
// WM_CLOSE ends the program.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

constexpr UINT kTrayMessage = WM_APP + 1;
constexpr UINT kMarkMessage = WM_APP + 2;
constexpr UINT kHideMessage = WM_APP + 3;
constexpr UINT kBalloonMessage = WM_APP + 4;
std::string logPath;
HWND dialog = nullptr;

void Log(const std::string& line) {
  if (FILE* file = std::fopen(logPath.c_str(), "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

NOTIFYICONDATAA IconData(HWND window) {
  NOTIFYICONDATAA data = {};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = window;
  data.uID = 1;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kTrayMessage;
  data.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
  lstrcpynA(data.szTip, "Minimal tray", sizeof data.szTip);
  return data;
}

LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
    Log("escape");
    ShowWindow(window, SW_HIDE);
    return 0;
  }
  if (message == WM_CLOSE) {
    ShowWindow(window, SW_HIDE);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void ShowDialog() {
  ShowWindow(dialog, SW_SHOW);
  SetForegroundWindow(dialog);
  Log("shown");
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kTrayMessage:
      if (lParam == NIN_BALLOONUSERCLICK) Log("balloon click");
      if (lParam == NIN_BALLOONHIDE || lParam == NIN_BALLOONTIMEOUT) Log("balloon gone");
      if (lParam == WM_LBUTTONDBLCLK) SetTimer(window, 1, 1000, nullptr);
      if (lParam == WM_RBUTTONDOWN) {
        POINT at;
        GetCursorPos(&at);
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, 1, "&Primo");
        AppendMenuA(menu, MF_STRING, 2, "&Secondo");
        SetMenuDefaultItem(menu, 1, FALSE);
        SetForegroundWindow(window);
        Log("menu");
        TrackPopupMenu(menu, TPM_LEFTALIGN, at.x, at.y, 0, window, nullptr);
        DestroyMenu(menu);
      }
      return 0;
    case WM_COMMAND:
      Log("command " + std::to_string(LOWORD(wParam)));
      if (LOWORD(wParam) == 2) ShowDialog();
      return 0;
    case WM_TIMER:
      KillTimer(window, 1);
      ShowDialog();
      return 0;
    case kHideMessage:
      ShowWindow(dialog, SW_HIDE);
      return 0;
    case kMarkMessage:
      Log("mark");
      return 0;
    case kBalloonMessage: {
      NOTIFYICONDATAA data = {};
      data.cbSize = NOTIFYICONDATAA_V2_SIZE;
      data.hWnd = window;
      data.uID = 1;
      data.uFlags = NIF_INFO;
      data.dwInfoFlags = NIIF_WARNING;
      data.uTimeout = 15000;
      lstrcpynA(data.szInfoTitle, "Minimal tray", sizeof data.szInfoTitle);
      lstrcpynA(data.szInfo, "A balloon of two lines,\nto be clicked.", sizeof data.szInfo);
      Shell_NotifyIconA(NIM_MODIFY, &data);
      return 0;
    }
    case WM_CLOSE: {
      NOTIFYICONDATAA data = IconData(window);
      Shell_NotifyIconA(NIM_DELETE, &data);
      DestroyWindow(window);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  logPath = commandLine;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = "MinimalTray";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, wc.lpszClassName, "Minimal tray", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                nullptr, instance, nullptr);
  WNDCLASSA dialogClass = {};
  dialogClass.lpfnWndProc = DialogProc;
  dialogClass.hInstance = instance;
  dialogClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  dialogClass.lpszClassName = "MinimalTrayDialog";
  RegisterClassA(&dialogClass);
  dialog = CreateWindowExA(WS_EX_DLGMODALFRAME, dialogClass.lpszClassName, "Minimal tray", WS_POPUP | WS_CAPTION |
                           WS_SYSMENU, 440, 460, 400, 100, window, nullptr, instance, nullptr);
  NOTIFYICONDATAA data = IconData(window);
  Shell_NotifyIconA(NIM_ADD, &data);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
