// Forms and their owner in this process: what a form is given when it loads,
// what it reports to, how it asks to be freed, and the handle owners it rests on.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/about.h"
#include "dialogs/option.h"
#include "dialogs/scegli.h"
#include "platform/base/error.h"
#include "platform/forms/application.h"
#include "platform/forms/form.h"
#include "platform/forms/radio_group.h"
#include "platform/win32/handles.h"
#include "platform/win32/message_loop.h"
#include "tests/win/error_text.h"
#include "tests/win/import_patch.h"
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
    // The first key fails; those after it go on.
    BindKey("FormKeyDown", [this](TComponent*, WORD&, TShiftState) {
      if (++keys == 1) throw PlatformError("key failed");
    });
  }
  int keys = 0;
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

// Catches a key preview whose error the message loop shows in a box of its own
// instead of giving it to the form, as the form's window gives its handlers'
// errors, and keys that reach only the application's own forms. The keys are posted to the button, as the system queues a user's: Space
// pressed twice, of which the first fails in the preview and is dropped, the
// second goes on to the button, which clicks.
TEST(FormOwners, AKeyPreviewsErrorGoesToTheFormsHostAndTheNextKeyGoesOn) {
  TestFormHost host;
  FailingHandlersForm form;
  ASSERT_EQ(ErrorText([&] { form.Load(host); }), kNoError);
  HWND button = FindWindowExA(form.Handle(), nullptr, "Button", "Fails");
  ASSERT_TRUE(button);
  int boxes = 0;
  {
    const ErrorBoxCloser closer;
    for (int press = 0; press < 2; ++press) {
      PostMessageA(button, WM_KEYDOWN, VK_SPACE, 1);
      PostMessageA(button, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001));
    }
    MessageLoop().ProcessMessages();
    boxes = closer.Closed();
  }
  form.BeforeDestruction();
  EXPECT_EQ(form.keys, 2);
  EXPECT_EQ(host.shown, (std::vector<std::string>{"create failed", "key failed", "click failed", "destroy failed"}));
  EXPECT_EQ(boxes, 0) << "the key preview's error went to the error box, not to the form's host";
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

std::vector<HWND> destroyCalls;
void* originalDestroyWindow = nullptr;

BOOL WINAPI CountedDestroyWindow(HWND window) {
  destroyCalls.push_back(window);
  return reinterpret_cast<BOOL(WINAPI*)(HWND)>(originalDestroyWindow)(window);
}

// Catches an object that learns of its window only from CreateWindowEx's result
// and destroys it again when it goes, though the system destroyed it with its
// owner: the handle is dead by then, or already another window's.
TEST(FormOwners, AWindowTheSystemDestroyedWithItsOwnerIsKnownGoneAndNotDestroyedAgain) {
  struct Case {
    const char* what;
    std::function<TForm*()> make;
    std::function<std::vector<HWND>(TForm&)> inner;  // windows of the form's own objects on it
  };
  const Case cases[] = {
      {"a plain form", [] { return new PlainLayoutForm(); }, [](TForm&) { return std::vector<HWND>{}; }},
      {"the about box, with a notebook and its pages", [] { return new TAboutForm(); },
       [](TForm& form) {
         auto& about = static_cast<TAboutForm&>(form);
         std::vector<HWND> windows{about.Notebook1->Handle()};
         for (TPage* page : about.Notebook1->Pages) windows.push_back(page->Handle());
         return windows;
       }},
      {"the options dialog, with a radio group", [] { return new TfrOpzioni(); },
       [](TForm& form) {
         auto& options = static_cast<TfrOpzioni&>(form);
         return std::vector<HWND>{options.RadioGroup1->Handle(), options.RadioGroup1->FocusWindow()};
       }},
  };
  for (const Case& c : cases) {
    TestFormHost host;
    FormOwner form(c.make());
    ASSERT_EQ(ErrorText([&] { form->Load(host); }), kNoError) << c.what;
    TForm& loaded = static_cast<TForm&>(*form);
    const HWND window = loaded.Handle();
    ASSERT_TRUE(window) << c.what;
    for (HWND inner : c.inner(loaded)) ASSERT_TRUE(IsWindow(inner)) << c.what;

    host.DestroyOwnerWindow();
    EXPECT_FALSE(IsWindow(window)) << c.what;
    EXPECT_EQ(loaded.Handle(), nullptr) << c.what << ": the form must know its window is gone";
    for (HWND inner : c.inner(loaded)) EXPECT_EQ(inner, nullptr) << c.what << ": so must the windows on it";

    destroyCalls.clear();
    {
      ImportPatch patch("user32.dll", "DestroyWindow", reinterpret_cast<void*>(&CountedDestroyWindow));
      ASSERT_TRUE(patch.Installed());
      originalDestroyWindow = patch.Original();
      form.reset();
    }
    EXPECT_TRUE(destroyCalls.empty()) << c.what << ": " << destroyCalls.size()
                                      << " DestroyWindow calls on windows that were gone";
  }
}

// The windows named by the calls of the patched functions, while TouchPatches
// holds.
std::vector<HWND> touched;

template <int Slot, typename Result, typename... Rest>
struct TouchRecorder {
  static inline void* original = nullptr;
  static Result WINAPI Call(HWND window, Rest... rest) {
    touched.push_back(window);
    return reinterpret_cast<Result(WINAPI*)(HWND, Rest...)>(original)(window, rest...);
  }
};

// Records each window the code under test names to the functions a control
// uses on its windows.
class TouchPatches {
 public:
  TouchPatches() {
    Add<TouchRecorder<0, BOOL>>("DestroyWindow");
    Add<TouchRecorder<1, LRESULT, UINT, WPARAM, LPARAM>>("SendMessageA");
    Add<TouchRecorder<2, BOOL, UINT, WPARAM, LPARAM>>("PostMessageA");
    Add<TouchRecorder<3, HWND>>("SetFocus");
    Add<TouchRecorder<4, BOOL, int, int, int, int, BOOL>>("MoveWindow");
    Add<TouchRecorder<5, BOOL, HWND, int, int, int, int, UINT>>("SetWindowPos");
    Add<TouchRecorder<6, BOOL, int>>("ShowWindow");
    Add<TouchRecorder<7, BOOL, BOOL>>("EnableWindow");
    Add<TouchRecorder<8, BOOL, LPCSTR>>("SetWindowTextA");
    Add<TouchRecorder<9, LONG, int>>("GetWindowLongA");
    Add<TouchRecorder<10, LONG, int, LONG>>("SetWindowLongA");
    Add<TouchRecorder<11, BOOL, const RECT*, BOOL>>("InvalidateRect");
  }
  // The patches every control's window passes through.
  bool Installed() const { return patches_[0]->Installed() && patches_[1]->Installed() && patches_[4]->Installed(); }

 private:
  template <typename Recorder>
  void Add(const char* function) {
    patches_.push_back(std::make_unique<ImportPatch>("user32.dll", function, reinterpret_cast<void*>(&Recorder::Call)));
    Recorder::original = patches_.back()->Original();
  }
  std::vector<std::unique_ptr<ImportPatch>> patches_;
};

BOOL CALLBACK CollectChild(HWND window, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

std::vector<HWND> WindowAndDescendants(HWND window) {
  std::vector<HWND> windows{window};
  EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

template <typename F>
struct ComponentsShown : F {
  using F::Components;
};

struct ControlsCase {
  const char* what;
  std::function<TForm*()> make;
  std::function<std::vector<TControl*>(TForm&)> controls;
};

template <typename F>
ControlsCase ControlsOf(const char* what) {
  return {what, [] { return new ComponentsShown<F>(); }, [](TForm& form) {
            std::vector<TControl*> controls;
            for (const auto& c : static_cast<ComponentsShown<F>&>(form).Components()) {
              if (auto* control = dynamic_cast<TControl*>(c.get())) controls.push_back(control);
            }
            return controls;
          }};
}

// Catches controls that keep the handles of their windows after the system
// destroyed them with their form: the handles are dead, or another window's by
// then, and every later move, show, check or free of the control would reach it.
TEST(FormOwners, TheControlsOfAFormTheSystemDestroyedHaveNoWindowAndTouchNoneOfTheGoneOnes) {
  struct Way {
    const char* what;
    std::function<void(TestFormHost&, HWND)> destroy;
  };
  const Way ways[] = {
      {"its owner destroyed", [](TestFormHost& host, HWND) { host.DestroyOwnerWindow(); }},
      {"DestroyWindow from outside the layer", [](TestFormHost&, HWND form) { DestroyWindow(form); }},
  };
  const ControlsCase forms[] = {
      ControlsOf<PlainLayoutForm>("a plain form"),
      ControlsOf<TAboutForm>("the about box"),
      ControlsOf<TfrOpzioni>("the options dialog, with a radio group"),
      ControlsOf<TFrScegli>("the chooser"),
  };
  long windowed = 0;
  for (const Way& way : ways) {
    for (const ControlsCase& c : forms) {
      const std::string what = std::string(c.what) + ", " + way.what;
      TestFormHost host;
      FormOwner owner(c.make());
      ASSERT_EQ(ErrorText([&] { owner->Load(host); }), kNoError) << what;
      TForm& form = static_cast<TForm&>(*owner);
      const std::vector<TControl*> controls = c.controls(form);
      windowed += std::count_if(controls.begin(), controls.end(), [](TControl* control) { return control->Handle(); });
      const std::vector<HWND> gone = WindowAndDescendants(form.Handle());

      way.destroy(host, form.Handle());
      for (HWND window : gone) ASSERT_FALSE(IsWindow(window)) << what;
      EXPECT_EQ(form.Handle(), nullptr) << what;
      for (TControl* control : controls) {
        EXPECT_EQ(control->Handle(), nullptr) << what << ": " << control->Name;
        EXPECT_EQ(control->FocusWindow(), nullptr) << what << ": " << control->Name;
      }

      touched.clear();
      std::string shown;
      {
        const TouchPatches patches;
        ASSERT_TRUE(patches.Installed());
        for (TControl* control : controls) {
          control->SetBounds(control->Left, control->Top, control->Width, control->Height);
          control->ScaleTo(form.Dpi());
          for (int i = 0; i < 2; ++i) {
            control->SetVisible(!control->Visible());
            control->SetEnabled(!control->Enabled());
          }
          if (auto* group = dynamic_cast<TRadioGroup*>(control)) {
            group->SetItemIndex(0);
            EXPECT_EQ(group->ItemIndex(), -1) << what << ": a group with no buttons has no choice";
          }
          if (auto* label = dynamic_cast<TLabel*>(control)) label->SetCaption(label->Caption + ".");
        }
        // Showing a form whose window is gone shows nothing; it may fail, cleanly.
        shown = ErrorText([&] { form.Show(); });
        owner.reset();
      }
      int reached = 0;
      for (HWND window : touched) reached += std::count(gone.begin(), gone.end(), window) > 0 ? 1 : 0;
      EXPECT_EQ(reached, 0) << what << ": calls on windows that were gone (Show gave: " << shown << ")";
    }
  }
  EXPECT_GT(windowed, 0) << "no control had a window to lose";
}

// Catches a window procedure that takes any window of its classes for one its
// owner made, as CreateWindowEx's create parameter says: code that makes a
// window of the class itself, with no parameter or one of its own, would crash
// it or have a stranger's memory written as an owner.
TEST(TargetWindows, AWindowOfATargetClassMadeByOtherCodeHasNoOwnerAndWorksAsAPlainWindow) {
  RegisterTargetClass("TStrayWindowTest");
  std::array<unsigned char, 64> stranger{};
  struct Case {
    const char* what;
    void* parameter;
  };
  const Case cases[] = {{"a parameter of its own", stranger.data()}, {"no parameter", nullptr}};
  for (const Case& c : cases) {
    HWND window = CreateWindowExA(0, "TStrayWindowTest", "stray", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), c.parameter);
    ASSERT_TRUE(window) << c.what;
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 0) << c.what;
    EXPECT_TRUE(SetWindowTextA(window, "still a window")) << c.what;
    char text[32] = {};
    GetWindowTextA(window, text, sizeof text);
    EXPECT_STREQ(text, "still a window") << c.what;
    EXPECT_TRUE(DestroyWindow(window)) << c.what;
  }
  EXPECT_TRUE(std::all_of(stranger.begin(), stranger.end(), [](unsigned char b) { return b == 0; }))
      << "the stranger's memory was written";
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
  MessageHookRegistration first = MessageLoop().SetMessageHook(Application(), hook('a'));
  probe();
  {
    const MessageHookRegistration second = MessageLoop().SetMessageHook(Application(), hook('b'));
    first.End();
    probe();
  }
  probe();
  MessageHookRegistration moved = MessageLoop().SetMessageHook(Application(), hook('c'));
  first = std::move(moved);
  probe();
  first.End();
  probe();
  EXPECT_EQ(std::string(seen.begin(), seen.end()), "abc");
}

// Catches a loop that shows a hook's error in a way of its own instead of giving
// it to the hook's owner, as a window's error goes to the window's object.
TEST(MessageHooks, AHooksErrorGoesToItsOwnerAndTheNextMessageIsHandled) {
  struct Owner : MessageTarget {
    LRESULT WindowProc(HWND, UINT, WPARAM, LPARAM) override { return 0; }
    void OnException() noexcept override { errors.push_back(CurrentExceptionText()); }
    std::vector<std::string> errors;
  } owner;
  constexpr UINT kProbe = WM_APP + 0x2B;
  int seen = 0;
  const MessageHookRegistration hook = MessageLoop().SetMessageHook(owner, [&seen](MSG& message, bool& handled) {
    if (message.message != kProbe) return;
    handled = true;
    if (++seen == 1) throw PlatformError("hook failed");
  });
  PostThreadMessageA(GetCurrentThreadId(), kProbe, 0, 0);
  PostThreadMessageA(GetCurrentThreadId(), kProbe, 0, 0);
  MessageLoop().ProcessMessages();
  EXPECT_EQ(owner.errors, (std::vector<std::string>{"hook failed"}));
  EXPECT_EQ(seen, 2);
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
