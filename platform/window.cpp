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
    ShowCurrentException();
    return 0;
  }
}

}  // namespace

void RegisterTargetClass(const char* className, const char* iconName) {
  static std::set<std::string> registered;
  if (!registered.insert(className).second) return;
  const HINSTANCE module = GetModuleHandleA(nullptr);
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = SharedWindowProc;
  wc.hInstance = module;
  if (iconName) {
    // Both sizes come from the resource, as the system would pick them; given the
    // small one, the system does not decode the resource again for every class.
    // Shared icons are loaded once in the process.
    wc.hIcon = static_cast<HICON>(LoadImageA(module, iconName, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    wc.hIconSm = static_cast<HICON>(LoadImageA(module, iconName, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  }
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;  // each window paints its own background
  wc.lpszClassName = className;
  RegisterClassExA(&wc);
}

HWND CreateTargetWindow(MessageTarget* target, const char* className, const char* caption, DWORD exStyle,
                        DWORD style, int x, int y, int width, int height, HWND parent) {
  return CreateWindowExA(exStyle, className, caption, style, x, y, width, height, parent, nullptr,
                         GetModuleHandleA(nullptr), target);
}

void DetachTarget(HWND window) {
  if (window) SetWindowLongPtrA(window, GWLP_USERDATA, 0);
}
