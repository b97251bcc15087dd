#include "platform/window.h"

#include <set>
#include <string>

#include "platform/error_box.h"

namespace {

LRESULT CALLBACK SharedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* target = reinterpret_cast<MessageTarget*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!target) return DefWindowProcA(window, message, wParam, lParam);
  try {
    return target->WindowProc(window, message, wParam, lParam);
  } catch (...) {
    target->OnException();
    return 0;
  }
}

}  // namespace

void MessageTarget::OnException() noexcept { ShowCurrentException(); }

void RegisterTargetClass(const char* className, HICON icon) {
  static std::set<std::string> registered;
  if (!registered.insert(className).second) return;
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = SharedWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hIcon = icon;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;  // each window paints its own background
  wc.lpszClassName = className;
  RegisterClassA(&wc);
}

HWND CreateTargetWindow(MessageTarget* target, const char* className, const char* caption, DWORD exStyle,
                        DWORD style, int x, int y, int width, int height, HWND parent) {
  return CreateWindowExA(exStyle, className, caption, style, x, y, width, height, parent, nullptr,
                         GetModuleHandleA(nullptr), target);
}

void DetachTarget(HWND window) {
  if (window) SetWindowLongPtrA(window, GWLP_USERDATA, 0);
}
