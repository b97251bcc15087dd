#include "shell/print_key.h"

#include <shellapi.h>

#include <cstdint>

#include "platform/base/error.h"
#include "platform/win32/registry.h"

namespace {

constexpr int kHotKeyId = 1;
constexpr unsigned kRetryMs = 2000;

bool RegisterPrintScreen(HWND window) { return RegisterHotKey(window, kHotKeyId, 0, VK_SNAPSHOT) != FALSE; }

// RtlGetVersion answers with the system's true version. GetVersionEx would answer
// 6.2 on Windows 10 and 11 to a program whose manifest names no supportedOS, and
// that would hide the build that decides the Snipping Tool's default.
void ReadSystemVersion(PrintKeyFindings& findings) {
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  if (!ntdll) return;
  auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
  if (!rtlGetVersion) return;
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (rtlGetVersion(&version) != 0) return;
  findings.majorVersion = version.dwMajorVersion;
  findings.buildNumber = version.dwBuildNumber;
}

// A value of another type than a DWORD counts as missing, as it does for Windows.
void ReadSnippingSwitch(PrintKeyFindings& findings) {
  TRegistry registry;
  registry.SetAccess(KEY_QUERY_VALUE);
  if (!registry.OpenKey("\\Control Panel\\Keyboard", false)) return;
  const char* name = "PrintScreenKeyForSnippingEnabled";
  if (!registry.ValueExists(name)) return;
  try {
    findings.snippingValue = static_cast<std::uint32_t>(registry.ReadInteger(name));
    findings.snippingValuePresent = true;
  } catch (const PlatformError&) {
    // Another type, or unreadable: as if there were none.
  }
}

// Another process's hidden main window of the same class and title as ours.
bool AnotherCopyRuns(HWND ownMainWindow) {
  char className[64] = {};
  char title[64] = {};
  if (!GetClassNameA(ownMainWindow, className, sizeof className)) return false;
  GetWindowTextA(ownMainWindow, title, sizeof title);
  for (HWND window = nullptr; (window = FindWindowExA(nullptr, window, className, title)) != nullptr;) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != GetCurrentProcessId()) return true;
  }
  return false;
}

// Where the system has no handler for the address (Windows 7 and 8, Wine), the
// flag makes the call fail quietly instead of showing the shell's error box.
void OpenKeyboardSettings() {
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpVerb = "open";
  info.lpFile = "ms-settings:easeofaccess-keyboard";
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExA(&info);
}

}  // namespace

PrintKeyFindings FindPrintKeyFindings(bool registered, HWND ownMainWindow) {
  PrintKeyFindings findings;
  findings.registered = registered;
  ReadSnippingSwitch(findings);
  ReadSystemVersion(findings);
  if (!registered) findings.anotherCopy = AnotherCopyRuns(ownMainWindow);
  return findings;
}

PrintKey::~PrintKey() { StopRetrying(); }

void PrintKey::Start(TForm& form, TrayIcon& icon) {
  form_ = &form;
  held_ = RegisterPrintScreen(form.Handle());
  const PrintKeyFindings findings = FindPrintKeyFindings(held_, form.Handle());
  told_ = PrintKeyCauseOf(findings);
  if (const wchar_t* text = PrintKeyNoticeText(told_, findings)) icon.ShowWarningBalloon(L"Fotoscatto", text);
  if (!held_) retryTimer_ = form.StartTimer(kRetryMs, [this] { TryAgain(); });
}

void PrintKey::SettingChanged() {
  if (form_ && !held_) TryAgain();
}

void PrintKey::TryAgain() {
  if (held_ || !form_) return;
  held_ = RegisterPrintScreen(form_->Handle());
  if (!held_) return;
  StopRetrying();
  if (OnTaken) OnTaken();
}

void PrintKey::StopRetrying() {
  if (retryTimer_ && form_) form_->StopTimer(retryTimer_);
  retryTimer_ = 0;
}

bool PrintKey::TrayNotification(LPARAM notification) {
  if (!IsBalloonNotification(notification)) return false;
  if (IsBalloonClick(notification) && told_ == PrintKeyCause::SnippingTool) OpenKeyboardSettings();
  return true;
}
