#include "platform/win32/window.h"

#include <set>
#include <string>
#include <vector>

#include "platform/win32/error_box.h"

namespace {

// The owner whose window is being made on this thread. Only it takes the window:
// one of its class made by other code, whatever its create parameter, has none.
thread_local TargetWindow* creating = nullptr;

struct Superclass {
  std::string name;
  ATOM atom;
  WNDPROC systemProc;
};
std::vector<Superclass> superclasses;

// A window with no owner (before WM_NCCREATE, or once its owner let go) is
// served as its class's system control or as a plain window.
LRESULT Unowned(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!superclasses.empty()) {
    const auto atom = static_cast<ATOM>(GetClassLongA(window, GCW_ATOM));
    for (const Superclass& s : superclasses) {
      if (s.atom == atom) return CallWindowProcA(s.systemProc, window, message, wParam, lParam);
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK TargetWindow::SharedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    if (creating && create && create->lpCreateParams == creating) {
      creating->window_ = window;
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
      creating = nullptr;
    }
  }
  auto* owner = reinterpret_cast<TargetWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!owner) return Unowned(window, message, wParam, lParam);
  MessageTarget& target = owner->target_;
  LRESULT result = 0;
  try {
    result = target.WindowProc(window, message, wParam, lParam);
  } catch (...) {
    target.OnException();
  }
  if (message == WM_NCDESTROY) {
    // The last message of the window: the system destroyed it, not its owner,
    // which let go of it first otherwise.
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    owner->window_ = nullptr;
    target.WindowDestroyed();
  }
  return result;
}

bool TargetWindow::OfferKey(MSG& message) noexcept {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST || !message.hwnd) return false;
  HWND root = GetAncestor(message.hwnd, GA_ROOT);
  // Only the shared window procedure's windows keep their owner in the user data.
  if (!root || reinterpret_cast<WNDPROC>(GetClassLongPtrA(root, GCLP_WNDPROC)) != SharedWindowProc) return false;
  auto* owner = reinterpret_cast<TargetWindow*>(GetWindowLongPtrA(root, GWLP_USERDATA));
  if (!owner) return false;
  MessageTarget& target = owner->target_;
  try {
    return target.TakeKey(message);
  } catch (...) {
    target.OnException();
    return true;
  }
}

void MessageTarget::OnException() noexcept { ShowCurrentException(); }

void RegisterTargetClass(const char* className, const char* iconName) {
  static std::set<std::string> registered;
  if (!registered.insert(className).second) return;
  const HINSTANCE module = GetModuleHandleA(nullptr);
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = TargetWindow::SharedWindowProc;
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

WNDPROC RegisterTargetSuperclass(const char* className, const char* systemClass) {
  for (const Superclass& s : superclasses) {
    if (s.name == className) return s.systemProc;
  }
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  if (!GetClassInfoExA(nullptr, systemClass, &wc)) return DefWindowProcA;
  const WNDPROC systemProc = wc.lpfnWndProc;
  wc.style &= ~CS_GLOBALCLASS;
  wc.lpfnWndProc = TargetWindow::SharedWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = className;
  const ATOM atom = RegisterClassExA(&wc);
  if (!atom) return DefWindowProcA;
  superclasses.push_back({className, atom, systemProc});
  return systemProc;
}

bool TargetWindow::Create(const char* className, const char* caption, DWORD exStyle, DWORD style, int x, int y,
                          int width, int height, HWND parent, int childId) {
  Reset();
  // The handle is stored at WM_NCCREATE; a window that fails later in its
  // creation is destroyed by the system, which clears it again.
  TargetWindow* const outer = creating;
  creating = this;
  CreateWindowExA(exStyle, className, caption, style, x, y, width, height, parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(childId)), GetModuleHandleA(nullptr), this);
  creating = outer;
  return window_ != nullptr;
}

void TargetWindow::Reset() noexcept {
  if (!window_) return;
  const HWND window = window_;
  window_ = nullptr;
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  DestroyWindow(window);
}
