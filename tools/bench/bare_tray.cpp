// The smallest resident tray program, the yardstick for Fotoscatto's start-up and
// idle footprint: a hidden window, one tray icon, the Print Screen hot key, and an
// end on the same registered close message. "com" as the argument also initialises
// COM at start-up, to show what that alone costs.
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <cstring>

#include "platform/win32/startup_marks.h"

namespace {

constexpr UINT kTrayMessage = WM_APP + 1;
UINT closeMessage = 0;

LRESULT CALLBACK BareProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  StartupMark("entry");
  const bool withCom = std::strcmp(commandLine, "com") == 0;
  if (withCom) CoInitialize(nullptr);
  StartupMark("COM");
  closeMessage = RegisterWindowMessageA("Chiudi_Fotoscatto_Dravonel");

  WNDCLASSA wc = {};
  wc.lpfnWndProc = BareProc;
  wc.hInstance = instance;
  wc.lpszClassName = "BareTray";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "BareTray", "BareTray", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  StartupMark("window");

  NOTIFYICONDATAA icon = {};
  icon.cbSize = 88;
  icon.hWnd = window;
  icon.uID = 10;
  icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  icon.uCallbackMessage = kTrayMessage;
  icon.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  std::strcpy(icon.szTip, "BareTray");
  StartupMark("icon made");
  Shell_NotifyIconA(NIM_ADD, &icon);
  StartupMark("icon added");
  RegisterHotKey(window, 1, 0, VK_SNAPSHOT);
  StartupMark("key");
  ReportStartupMarks();

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (message.message == closeMessage) break;
    DispatchMessageA(&message);
  }
  Shell_NotifyIconA(NIM_DELETE, &icon);
  DestroyWindow(window);
  if (withCom) CoUninitialize();
  return 0;
}
