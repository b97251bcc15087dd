// Forms and their owner in this process: what a form is given when it loads,
// what it reports to, how it asks to be freed, and the handle owners it rests on.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/application.h"
#include "platform/error.h"
#include "platform/form.h"
#include "platform/handles.h"
#include "platform/message_loop.h"
#include "tests/win/error_text.h"
#include "tests/win/test_form_host.h"
#include "tests/win/thread_windows_of_class.h"

namespace {

constexpr char kPlainLayout[] = "SingleWithAllButtons";

template <const char* Layout>
class LayoutForm : public TForm {
 public:
  LayoutForm() : TForm(Layout) {}
};
using PlainLayoutForm = LayoutForm<kPlainLayout>;

class FailingHandlersForm : public TForm {
 public:
  FailingHandlersForm() : TForm("HandlersWithErrors") {
    Bind("FormCreate", [](TComponent*) { throw PlatformError("create failed"); });
    Bind("FormDestroy", [](TComponent*) { throw PlatformError("destroy failed"); });
    Bind("ButtonClick", [](TComponent*) { throw PlatformError("click failed"); });
  }
};

// Closes every error box this process shows while it lives, so that an error that
// went to the box instead of the host fails the test rather than hanging it.
class ErrorBoxCloser {
 public:
  ErrorBoxCloser() : thread_([this] { Run(); }) {}
  ~ErrorBoxCloser() {
    stop_ = true;
    thread_.join();
  }
  int Closed() const { return closed_; }

 private:
  void Run() {
    while (!stop_) {
      HWND box = FindWindowA("#32770", nullptr);
      DWORD pid = 0;
      GetWindowThreadProcessId(box, &pid);
      if (box && pid == GetCurrentProcessId() && IsWindowVisible(box)) {
        ++closed_;
        SendMessageA(box, WM_COMMAND, IDOK, 0);
      }
      Sleep(10);
    }
  }
  std::atomic<bool> stop_{false};
  std::atomic<int> closed_{0};
  std::thread thread_;
};

// Catches a form that takes its owner window or its error box from the
// process-wide application instead of from the host that loaded it.
// The click reaches the form through its window's messages, as a user's does.
TEST(FormOwners, AFormIsOwnedByTheWindowItIsGivenAndReportsItsHandlersErrorsThere) {
  TestFormHost host;
  ASSERT_TRUE(host.OwnerWindow());
  FailingHandlersForm form;
  ASSERT_EQ(ErrorText([&] { form.Load(host); }), kNoError);
  EXPECT_EQ(GetWindow(form.Handle(), GW_OWNER), host.OwnerWindow());
  HWND button = FindWindowExA(form.Handle(), nullptr, "Button", "Fails");
  ASSERT_TRUE(button);
  int boxes = 0;
  {
    const ErrorBoxCloser closer;
    SendMessageA(form.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    boxes = closer.Closed();
  }
  form.BeforeDestruction();
  EXPECT_EQ(host.shown, (std::vector<std::string>{"create failed", "click failed", "destroy failed"}));
  EXPECT_EQ(boxes, 0) << "a handler's error went to the error box, not to the form's host";
}

// Catches a form made before the application has its window that loads anyway,
// ownerless: it would show on the taskbar and outlive the program's windows.
TEST(FormOwners, AFormWithNoOwnerWindowDoesNotLoadAndLeavesNoWindow) {
  const std::string error = std::string("Form ") + kPlainLayout + " has no owner window";
  {
    TestFormHost ownerless(false);
    PlainLayoutForm form;
    EXPECT_EQ(ErrorText([&] { form.Load(ownerless); }), error);
    EXPECT_EQ(form.Handle(), nullptr);
  }
  {
    TApplication notInitialized;
    EXPECT_EQ(ErrorText([&] { notInitialized.CreateForm<PlainLayoutForm>(); }), error);
    EXPECT_EQ(notInitialized.FormCount(), 0u);
    EXPECT_EQ(notInitialized.MainForm(), nullptr);
  }
  EXPECT_EQ(WindowsOfClass("TTestForm"), 0);
}

// Catches a release request that names the form by its address: a form freed
// before the request is handled, and another made at the same address since,
// would be freed in its place.
TEST(FormOwners, ReleaseNamesTheFormsWindowAndAStaleRequestFreesNothing) {
  {
    TestFormHost host;
    PlainLayoutForm form;
    form.Load(host);
    form.Release();
    EXPECT_EQ(host.released, (std::vector<HWND>{form.Handle()}));
    form.BeforeDestruction();
  }

  TApplication& app = Application();
  if (!app.Handle()) app.Initialize();
  app.CreateForm<PlainLayoutForm>();  // the main form, which a release never frees
  app.CreateForm<PlainLayoutForm>()->Release();
  app.DestroyForms();  // the request is still queued
  app.CreateForm<PlainLayoutForm>();
  TForm* later = app.CreateForm<PlainLayoutForm>();
  app.ProcessMessages();
  // Had the stale request freed it, the pointer below would be dangling.
  ASSERT_TRUE(app.OwnsForm(later)) << "a request for a form freed since freed the one made after it";
  EXPECT_EQ(app.FormCount(), 2u);
  later->Release();
  app.ProcessMessages();
  EXPECT_FALSE(app.OwnsForm(later)) << "a request for a form that is there frees it";
  app.DestroyForms();
}

// Catches a hook that stays after its owner let go, and an owner that ends the
// hook another has set since.
TEST(MessageHooks, AHookHoldsWhileItsRegistrationLivesAndEndsOnlyItsOwn) {
  constexpr UINT kProbe = WM_APP + 0x2A;
  std::vector<char> seen;
  const auto hook = [&seen](char who) {
    return [&seen, who](MSG& message, bool& handled) {
      if (message.message != kProbe) return;
      seen.push_back(who);
      handled = true;
    };
  };
  const auto probe = [&] {
    PostThreadMessageA(GetCurrentThreadId(), kProbe, 0, 0);
    MessageLoop().ProcessMessages();
  };
  MessageHookRegistration first = MessageLoop().SetMessageHook(hook('a'));
  probe();
  {
    const MessageHookRegistration second = MessageLoop().SetMessageHook(hook('b'));
    first.End();
    probe();
  }
  probe();
  MessageHookRegistration moved = MessageLoop().SetMessageHook(hook('c'));
  first = std::move(moved);
  probe();
  first.End();
  probe();
  EXPECT_EQ(std::string(seen.begin(), seen.end()), "abc");
}

// Catches file code that takes CreateFile's INVALID_HANDLE_VALUE for an open
// file, or a handle owner that closes it.
TEST(HandleOwners, EachKindKnowsItsOwnEmptyValue) {
  FileHandle none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Get(), INVALID_HANDLE_VALUE);
  FileHandle failed(CreateFileA("C:\\no such folder\\picture.bmp", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.Detach(), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(KernelHandle());
  EXPECT_EQ(KernelHandle().Get(), nullptr);
}

}  // namespace
