// The program's own forms in this process, with the program's resources: what the
// application keeps of a form that does not load, and the options dialog when the
// registry refuses to store. A second thread plays the user. Windows of the tests'
// own layouts show what the program's forms do not.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "platform/forms/application.h"
#include "shell/close_message.h"
#include "shell/program.h"
#include "support/program_names.h"
#include "tests/win/error_text.h"
#include "tests/win/import_patch.h"
#include "tests/win/test_form_host.h"
#include "tests/win/thread_windows_of_class.h"

namespace {

void StoreDestination(DWORD value) {
  RegSetKeyValueA(HKEY_CURRENT_USER, kSettingsKey, kDestinationValue, REG_DWORD, &value, sizeof value);
}

DWORD StoredDestination() {
  DWORD value = 0xDEADBEEF, size = sizeof value;
  RegGetValueA(HKEY_CURRENT_USER, kSettingsKey, kDestinationValue, RRF_RT_REG_DWORD, nullptr, &value, &size);
  return value;
}

void StartApplication() {
  if (!Application().Handle()) Application().Initialize();
  Application().SetTitle("Fotoscatto");
}

// Waits without assertions on time; false when the condition never came true.
bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    Sleep(10);
  }
  return false;
}

HWND VisibleWindow(const char* className, const char* caption) {
  HWND window = FindWindowA(className, caption);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return window && pid == GetCurrentProcessId() && IsWindowVisible(window) ? window : nullptr;
}

struct ChildSearch {
  std::string className, text;
  HWND found = nullptr;
};

BOOL CALLBACK MatchChild(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<ChildSearch*>(param);
  char name[64] = {}, caption[256] = {};
  GetClassNameA(child, name, sizeof name);
  GetWindowTextA(child, caption, sizeof caption);
  if (lstrcmpiA(name, search->className.c_str()) == 0 && search->text == caption) {
    search->found = child;
    return FALSE;
  }
  return TRUE;
}

HWND ChildWithText(HWND parent, const std::string& className, const std::string& text) {
  ChildSearch search{className, text};
  EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL CALLBACK CollectStatic(HWND child, LPARAM param) {
  char name[64] = {}, caption[256] = {};
  GetClassNameA(child, name, sizeof name);
  GetWindowTextA(child, caption, sizeof caption);
  if (lstrcmpiA(name, "Static") == 0) *reinterpret_cast<std::string*>(param) += caption;
  return TRUE;
}

std::string StaticTexts(HWND box) {
  std::string text;
  EnumChildWindows(box, CollectStatic, reinterpret_cast<LPARAM>(&text));
  return text;
}

// The chooser's class with one slot the layout does not fill as it says.
class ChooserWithSlot : public TForm {
 public:
  explicit ChooserWithSlot(const char* slotName) : TForm("FrScegli") {
    for (const char* name : {"FormCreate", "FormShow", "Button1Click", "Button2Click", "Button3Click", "Button4Click"}) {
      Bind(name, [](TComponent*) {});
    }
    Component(slotName, &button_);
  }

 private:
  TButton* button_ = nullptr;
};

template <const char* Slot>
class ChooserWith : public ChooserWithSlot {
 public:
  ChooserWith() : ChooserWithSlot(Slot) {}
};

constexpr char kMissing[] = "Button9";
constexpr char kWrongClass[] = "Label1";
constexpr char kRight[] = "Button4";

TEST(ApplicationForms, AFormThatFailsToLoadIsNotKeptAndItsWindowIsGone) {
  StartApplication();
  struct Case {
    std::function<void()> create;
    const char* error;
  } cases[] = {
      {[] { Application().CreateForm<ChooserWith<kMissing>>(); }, "Component 'Button9' not found in FrScegli"},
      {[] { Application().CreateForm<ChooserWith<kWrongClass>>(); },
       "Component 'Label1' of FrScegli is of the wrong class"},
  };
  for (const Case& c : cases) {
    const std::size_t before = Application().FormCount();
    EXPECT_EQ(ErrorText(c.create), c.error);
    EXPECT_EQ(Application().FormCount(), before) << c.error;
    EXPECT_EQ(WindowsOfClass("TFrScegli"), 0) << c.error;
  }
  // A slot that matches loads and stays.
  const std::size_t before = Application().FormCount();
  EXPECT_EQ(ErrorText([] { Application().CreateForm<ChooserWith<kRight>>(); }), kNoError);
  EXPECT_EQ(Application().FormCount(), before + 1);
  Application().DestroyForms();
}

// A form of one of the tests' own layouts: nothing but its window.
class PlainForm : public TForm {
 public:
  explicit PlainForm(const char* layout) : TForm(layout) {}
};

// Catches a platform that gives every window of a border style the same title
// bar whatever BorderIcons says, or shows every form normal whatever its
// WindowState.
TEST(FormWindows, BorderIconsGiveTheTitleBarButtonsAndWindowStateHowTheFormShows) {
  TestFormHost host;
  struct Case {
    const char* layout;
    DWORD present, absent;  // window styles
    bool minimized, maximized;
  } cases[] = {
      {"SingleWithAllButtons", WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, false, false},
      {"SingleWithSystemMenuOnly", WS_SYSMENU, WS_MINIMIZEBOX | WS_MAXIMIZEBOX, false, false},
      {"ToolWindowWithNoButtons", WS_CAPTION, WS_SYSMENU, false, false},
      {"Minimized", WS_SYSMENU, 0, true, false},
      {"Maximized", WS_SYSMENU | WS_MAXIMIZEBOX, 0, false, true},
  };
  for (const Case& c : cases) {
    PlainForm form(c.layout);
    ASSERT_EQ(ErrorText([&] { form.Load(host); }), kNoError) << c.layout;
    form.Show();
    const DWORD style = static_cast<DWORD>(GetWindowLongA(form.Handle(), GWL_STYLE));
    EXPECT_EQ(style & c.present, c.present) << c.layout;
    EXPECT_EQ(style & c.absent, 0u) << c.layout;
    EXPECT_EQ(IsIconic(form.Handle()) != FALSE, c.minimized) << c.layout;
    EXPECT_EQ(IsZoomed(form.Handle()) != FALSE, c.maximized) << c.layout;
    form.Hide();
    form.BeforeDestruction();
  }
}

LONG WINAPI RefuseToStore(HKEY, LPCSTR, DWORD, DWORD, const BYTE*, DWORD) { return ERROR_ACCESS_DENIED; }

// What the user saw, gathered by the user's thread.
struct Seen {
  bool dialog = false;
  std::string boxText;
  bool dialogEnabledUnderTheBox = true;
  bool boxGone = false;
  bool dialogOpenAfter = false;
  bool dialogEnabledAfter = false;
  bool dialogActiveAfter = false;
};

TEST(OptionsDialog, OkWhenStoringFailsShowsTheErrorKeepsTheDialogAndTheNewDestinationHolds) {
  StoreDestination(1);
  StartApplication();
  ProgramForms forms = CreateProgramForms(Application());
  ASSERT_EQ(forms.mainForm->Destination(), 1);

  ImportPatch refuse("advapi32.dll", "RegSetValueExA", reinterpret_cast<void*>(&RefuseToStore));
  ASSERT_TRUE(refuse.Installed());

  Seen seen;
  const DWORD programThread = GetCurrentThreadId();
  std::thread user([&] {
    HWND dialog = nullptr;
    seen.dialog = Eventually([&] { return (dialog = VisibleWindow("TfrOpzioni", "Opzioni Fotoscatto")) != nullptr; });
    if (seen.dialog) {
      SendMessageA(ChildWithText(dialog, "Button", "Copia negli &appunti"), BM_CLICK, 0, 0);
      PostMessageA(ChildWithText(dialog, "Button", "OK"), BM_CLICK, 0, 0);
      HWND box = nullptr;
      if (Eventually([&] { return (box = VisibleWindow("#32770", "Fotoscatto")) != nullptr; })) {
        seen.boxText = StaticTexts(box);
        seen.dialogEnabledUnderTheBox = IsWindowEnabled(dialog) != FALSE;
        PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        seen.boxGone = Eventually([&] { return !IsWindow(box) || !IsWindowVisible(box); });
      }
      Eventually([&] { return IsWindowEnabled(dialog) != FALSE; });
      seen.dialogOpenAfter = IsWindowVisible(dialog) != FALSE;
      seen.dialogEnabledAfter = IsWindowEnabled(dialog) != FALSE;
      GUITHREADINFO info = {};
      info.cbSize = sizeof info;
      seen.dialogActiveAfter = Eventually([&] {
        return GetGUIThreadInfo(programThread, &info) && info.hwndActive == dialog;
      });
      PostMessageA(ChildWithText(dialog, "Button", "Annulla"), BM_CLICK, 0, 0);
    }
    // Whatever happened, the dialog's loop must end.
    if (!Eventually([&] { return !dialog || !IsWindowVisible(dialog); })) PostThreadMessageA(programThread, WM_QUIT, 0, 0);
  });
  forms.mainForm->CommonMenuClick(forms.mainForm->mnOpzioni);  // "Opzioni" in the tray menu
  user.join();

  ASSERT_TRUE(seen.dialog);
  EXPECT_EQ(seen.boxText, "Failed to set data for 'Destinazione'");
  EXPECT_FALSE(seen.dialogEnabledUnderTheBox) << "the dialog must take no input while the box is up";
  EXPECT_TRUE(seen.boxGone);
  EXPECT_TRUE(seen.dialogOpenAfter) << "the dialog stays open after the failed OK";
  EXPECT_TRUE(seen.dialogEnabledAfter);
  EXPECT_TRUE(seen.dialogActiveAfter) << "and takes input again";
  EXPECT_EQ(forms.mainForm->Destination(), 2) << "the new destination holds for the run";
  EXPECT_EQ(StoredDestination(), 1u) << "nothing was stored";
  Application().DestroyForms();
  RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
}

// Catches a main form whose message hook outlives it: the loop would call into
// the freed form for the next message, here quitting the program.
TEST(MainForm, ItsMessageHookEndsWithIt) {
  RegisterCloseMessage();
  StartApplication();
  CreateProgramForms(Application());
  Application().DestroyForms();
  PostThreadMessageA(GetCurrentThreadId(), CloseMessage, 0, 0);
  Application().ProcessMessages();
  EXPECT_FALSE(Application().Terminated()) << "the freed main form's hook took the close message";
}

}  // namespace
