#include "platform/forms/application.h"

#include <objbase.h>

#include <algorithm>
#include <iterator>

#include "platform/win32/error_box.h"
#include "platform/win32/locale_settings.h"
#include "platform/win32/startup_marks.h"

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

TApplication::TApplication() : window_(*this) {}

TApplication::~TApplication() {
  DestroyForms();
  window_.Reset();
  if (comInitialized_) CoUninitialize();
}

void TApplication::Initialize() {
  comInitialized_ = SUCCEEDED(CoInitialize(nullptr));
  StartupMark("COM");
  RegisterTargetClass(kApplicationClass, "MAINICON");
  window_.Create(kApplicationClass, title_.c_str(), 0, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 0, nullptr);
  SetErrorBoxOwner(window_.Get(), title_);
  StartupMark("application window");
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  if (window_) SetWindowTextA(window_.Get(), title_.c_str());
  SetErrorBoxOwner(window_.Get(), title_);
}

void TApplication::AdoptForm(FormOwner form) {
  HostedForm* raw = form.get();
  forms_.push_back(std::move(form));
  const bool first = !mainForm_;
  if (first) mainForm_ = raw;
  try {
    raw->Load(*this);
  } catch (...) {
    // Only forms that loaded are kept: a broken one goes at once, not at exit.
    if (first) mainForm_ = nullptr;
    auto it = std::find_if(forms_.begin(), forms_.end(), [raw](const auto& f) { return f.get() == raw; });
    if (it != forms_.end()) FreeForm(it);
    throw;
  }
}

void TApplication::FreeForm(std::vector<FormOwner>::iterator form) {
  FormOwner freed = std::move(*form);
  forms_.erase(form);
  if (freed.get() == mainForm_) mainForm_ = nullptr;
}

std::size_t TApplication::FormCount() const { return forms_.size(); }

bool TApplication::OwnsForm(const HostedForm* form) const {
  return std::any_of(forms_.begin(), forms_.end(), [form](const auto& f) { return f.get() == form; });
}

void TApplication::Run() {
  if (mainForm_ && ShowMainForm) mainForm_->Show();
  while (!Terminated()) ProcessMessageOrWait();
}

void TApplication::ShowException() noexcept { ShowCurrentException(); }

void TApplication::ReleaseForm(HWND window) {
  if (window_ && window) PostMessageA(window_.Get(), kReleaseFormMessage, reinterpret_cast<WPARAM>(window), 0);
}

void TApplication::DestroyForms() {
  // Last created first, so the main form goes last.
  while (!forms_.empty()) FreeForm(std::prev(forms_.end()));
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
      // A window handle, not the form's address: a form freed in the meantime
      // matches nothing, whatever has been made at its address since.
      const auto released = reinterpret_cast<HWND>(wParam);
      auto it = std::find_if(forms_.begin(), forms_.end(), [released](const auto& f) {
        return f->Handle() == released;
      });
      if (it != forms_.end() && it->get() != mainForm_) FreeForm(it);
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
      if (IsRegionalSettingsChange(lParam)) ReloadFormatSettings();
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
