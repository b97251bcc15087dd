// The main form's errors in this process, given to a host that records them: a
// capture whose delivery fails is reported to the form's host, whichever way it
// was started. No printer here, so a capture for the printer fails.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/message_loop.h"
#include "shell/main_form.h"
#include "support/program_names.h"
#include "tests/printer_presence.h"
#include "tests/win/test_form_host.h"

namespace {

constexpr char kNoPrinterText[] = "There is no default printer currently selected";

// Any message box of this process that comes up meanwhile is read and closed, as
// a user would click it away: an error that went past the host.
class MessageBoxWatch {
 public:
  MessageBoxWatch() : thread_([this] { Watch(); }) {}
  ~MessageBoxWatch() {
    stop_ = true;
    thread_.join();
  }
  MessageBoxWatch(const MessageBoxWatch&) = delete;
  MessageBoxWatch& operator=(const MessageBoxWatch&) = delete;

  std::vector<std::string> Texts() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
  }

 private:
  static BOOL CALLBACK Match(HWND window, LPARAM param) {
    auto* self = reinterpret_cast<MessageBoxWatch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (pid != GetCurrentProcessId() || !IsWindowVisible(window) || lstrcmpA(name, "#32770") != 0) return TRUE;
    char text[512] = {};
    GetDlgItemTextA(window, 0xFFFF, text, sizeof text);  // the message box's text
    {
      const std::lock_guard<std::mutex> lock(self->mutex_);
      self->texts_.push_back(text);
    }
    PostMessageA(window, WM_COMMAND, IDOK, 0);
    return TRUE;
  }
  void Watch() {
    while (!stop_) {
      EnumWindows(Match, reinterpret_cast<LPARAM>(this));
      Sleep(5);
    }
  }

  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> texts_;
  std::thread thread_;
};

// The stored destination for the time of a case, put back afterwards.
class StoredDestinationFor {
 public:
  explicit StoredDestinationFor(DWORD value) {
    DWORD size = sizeof before_;
    had_ = RegGetValueA(HKEY_CURRENT_USER, kSettingsKey, kDestinationValue, RRF_RT_REG_DWORD, nullptr, &before_,
                        &size) == ERROR_SUCCESS;
    RegSetKeyValueA(HKEY_CURRENT_USER, kSettingsKey, kDestinationValue, REG_DWORD, &value, sizeof value);
  }
  ~StoredDestinationFor() {
    if (had_) {
      RegSetKeyValueA(HKEY_CURRENT_USER, kSettingsKey, kDestinationValue, REG_DWORD, &before_, sizeof before_);
    } else {
      RegDeleteKeyValueA(HKEY_CURRENT_USER, kSettingsKey, kDestinationValue);
    }
  }
  StoredDestinationFor(const StoredDestinationFor&) = delete;
  StoredDestinationFor& operator=(const StoredDestinationFor&) = delete;

 private:
  DWORD before_ = 0;
  bool had_ = false;
};

// Catches a capture of the Print Screen key, which runs in the main thread's
// message hook, whose error goes to the error box on a way of its own rather than
// to the form's host, as the tray icon's capture, run by the form's window, does.
TEST(CaptureErrors, ADeliveryThatFailsReachesTheFormsHostFromTheKeyAsFromTheIcon) {
  ASSERT_NO_PRINTER();
  struct Case {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  } cases[] = {
      {"a double-click on the tray icon", WM_TRAYNOTIFY, kTrayIconId, WM_LBUTTONDBLCLK},
      {"the Print Screen key", WM_HOTKEY, 1, MAKELPARAM(0, VK_SNAPSHOT)},
  };
  const StoredDestinationFor printer(cdPrinter);
  for (const Case& c : cases) {
    TestFormHost host;
    FormOwner owner(new TMainForm());
    owner->Load(host);
    auto& form = static_cast<TMainForm&>(*owner);
    ASSERT_EQ(form.Destination(), cdPrinter) << c.what;
    MessageBoxWatch boxes;
    PostMessageA(form.Handle(), c.message, c.wParam, c.lParam);
    for (int i = 0; i < 1000 && host.shown.empty() && boxes.Texts().empty(); ++i) {
      MessageLoop().ProcessMessages();
      Sleep(10);
    }
    EXPECT_EQ(host.shown, (std::vector<std::string>{kNoPrinterText})) << c.what;
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{}) << c.what << ": an error box showed instead";
    owner.reset();
  }
}

}  // namespace
