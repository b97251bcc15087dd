// A screen that never stands still: a window over the whole screen that a thread
// paints red, then blue, as fast as it can (FillRect, GdiFlush, Sleep(1)), until
// the program's standard input ends. A picture of the screen is one colour when
// it is one moment of the screen, and red above blue, or blue above red, when it
// was read in parts at different moments (painted_screen.h tells them apart).
// Its users have Wine's X11 driver draw its window on the X server itself
// (ClientSideGraphics off for this program), so that each FillRect reaches the
// screen whole, in one request.
#include <windows.h>

namespace {

HWND g_window = nullptr;
volatile LONG g_stop = 0;

DWORD WINAPI Paint(void*) {
  HDC dc = GetDC(g_window);
  const HBRUSH brushes[2] = {CreateSolidBrush(RGB(255, 0, 0)), CreateSolidBrush(RGB(0, 0, 255))};
  RECT all;
  GetClientRect(g_window, &all);
  for (int i = 0; !InterlockedCompareExchange(&g_stop, 0, 0); i ^= 1) {
    FillRect(dc, &all, brushes[i]);
    GdiFlush();
    GetPixel(dc, 0, 0);  // a read from the X server waits until the fill is on the screen
    Sleep(1);
  }
  for (HBRUSH brush : brushes) DeleteObject(brush);
  ReleaseDC(g_window, dc);
  return 0;
}

DWORD WINAPI WaitForEndOfInput(void*) {
  char buffer[64];
  DWORD read = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read) {
  }
  PostMessageA(g_window, WM_CLOSE, 0, 0);
  return 0;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      ValidateRect(window, nullptr);  // the thread paints
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "FotoscattoTestPainter";
  RegisterClassA(&windowClass);
  // In front of everything, but never the foreground window.
  g_window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, windowClass.lpszClassName, "painter",
                             WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                             nullptr, instance, nullptr);
  if (!g_window) return 1;
  ShowWindow(g_window, SW_SHOWNOACTIVATE);
  HANDLE painter = CreateThread(nullptr, 0, Paint, nullptr, 0, nullptr);
  HANDLE input = CreateThread(nullptr, 0, WaitForEndOfInput, nullptr, 0, nullptr);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  InterlockedExchange(&g_stop, 1);
  WaitForSingleObject(painter, 5000);
  CloseHandle(painter);
  CloseHandle(input);
  return 0;
}
