#include "platform/application.h"

#include <objbase.h>

#include <algorithm>

#include "platform/error_box.h"
#include "platform/locale_settings.h"

namespace {

constexpr UINT kReleaseFormMessage = WM_APP + 0x3F00;
constexpr char kApplicationClass[] = "TApplication";

// Windows names the changed area in lParam; "intl" is the regional settings.
bool IsRegionalSettingsChange(LPARAM lParam) {
  const auto* area = reinterpret_cast<const char*>(lParam);
  return area && lstrcmpiA(area, "intl") == 0;
}

}  // namespace

TApplication& Application() {
  static TApplication application;
  return application;
}

TApplication::~TApplication() {
  DestroyForms();
  if (window_) {
    DetachTarget(window_);
    DestroyWindow(window_);
  }
  if (comInitialized_) CoUninitialize();
}

void TApplication::Initialize() {
  comInitialized_ = SUCCEEDED(CoInitialize(nullptr));
  RegisterTargetClass(kApplicationClass, LoadIconA(GetModuleHandleA(nullptr), "MAINICON"));
  window_ = CreateTargetWindow(this, kApplicationClass, title_.c_str(), 0, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                               0, 0, 0, 0, nullptr);
  SetErrorBoxOwner(window_, title_);
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  if (window_) SetWindowTextA(window_, title_.c_str());
  SetErrorBoxOwner(window_, title_);
}

void TApplication::AdoptForm(std::unique_ptr<ApplicationForm> form) {
  ApplicationForm* raw = form.get();
  forms_.push_back(std::move(form));
  const bool first = !mainForm_;
  if (first) mainForm_ = raw;
  try {
    raw->Load();
  } catch (...) {
    // Only forms that loaded are kept: a broken one goes at once, not at exit.
    if (first) mainForm_ = nullptr;
    auto it = std::find_if(forms_.begin(), forms_.end(), [raw](const auto& f) { return f.get() == raw; });
    if (it != forms_.end()) {
      std::unique_ptr<ApplicationForm> broken = std::move(*it);
      forms_.erase(it);
      broken->BeforeDestruction();
    }
    throw;
  }
}

std::size_t TApplication::FormCount() const { return forms_.size(); }

bool TApplication::OwnsForm(const ApplicationForm* form) const {
  return std::any_of(forms_.begin(), forms_.end(), [form](const auto& f) { return f.get() == form; });
}

void TApplication::Run() {
  if (mainForm_ && ShowMainForm) mainForm_->Show();
  while (!terminated_) HandleMessage();
}

void TApplication::HandleMessage() {
  MSG message;
  if (!ProcessMessage(message)) WaitMessage();
}

void TApplication::ProcessMessages() {
  MSG message;
  while (ProcessMessage(message)) {
  }
}

bool TApplication::ProcessMessage(MSG& message) {
  if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return false;
  if (message.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  bool handled = false;
  try {
    if (OnMessage) OnMessage(message, handled);
  } catch (...) {
    HandleException();
    handled = true;
  }
  if (!handled && !IsFormKey(message)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return true;
}

// Keyboard navigation of the program's forms: key preview, then Tab, Enter, Esc and
// Alt+letter through the system's dialog manager.
bool TApplication::IsFormKey(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST || !message.hwnd) return false;
  HWND root = GetAncestor(message.hwnd, GA_ROOT);
  ApplicationForm* form = nullptr;
  for (const auto& f : forms_) {
    if (f->Handle() == root) form = f.get();
  }
  if (!form) return false;
  try {
    if (form->PreviewKey(message)) return true;
  } catch (...) {
    HandleException();
    return true;
  }
  return IsDialogMessageA(root, &message) != FALSE;
}

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::HandleException() noexcept { ShowCurrentException(); }

void TApplication::ShowErrorBox(const std::string& text) noexcept { ::ShowErrorBox(text); }

void TApplication::Release(ApplicationForm* form) {
  if (window_) PostMessageA(window_, kReleaseFormMessage, 0, reinterpret_cast<LPARAM>(form));
}

void TApplication::DestroyForms() {
  // Last created first, so the main form goes last.
  while (!forms_.empty()) {
    std::unique_ptr<ApplicationForm> form = std::move(forms_.back());
    forms_.pop_back();
    if (form.get() == mainForm_) mainForm_ = nullptr;
    form->BeforeDestruction();
    form.reset();
  }
}

void TApplication::EndSession() {
  DestroyForms();
  if (comInitialized_) CoUninitialize();
  comInitialized_ = false;
  ExitProcess(0);
}

LRESULT TApplication::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kReleaseFormMessage: {
      auto* form = reinterpret_cast<ApplicationForm*>(lParam);
      auto it = std::find_if(forms_.begin(), forms_.end(), [form](const auto& f) { return f.get() == form; });
      if (it != forms_.end() && form != mainForm_) {
        std::unique_ptr<ApplicationForm> released = std::move(*it);
        forms_.erase(it);
        released->BeforeDestruction();
      }
      return 0;
    }
    case WM_CLOSE:
      if (mainForm_) mainForm_->Close();
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wParam) EndSession();
      return 0;
    case WM_SETTINGCHANGE:
      // New regional settings: the process's formats follow the locale again,
      // whatever the program had set. The same message announces every other
      // change of settings (work area, wallpaper...), which leaves them alone.
      if (IsRegionalSettingsChange(lParam)) {
        ReloadFormatSettings();
        if (OnSettingsChange) OnSettingsChange();
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
