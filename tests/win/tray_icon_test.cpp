// The tray icon's unit against a shell that refuses the icon for a while, as at
// log-on before the taskbar is ready: Shell_NotifyIconA answers through a
// replacement that counts the calls and fails until told otherwise.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/form.h"
#include "shell/tray_icon.h"
#include "tests/win/import_patch.h"
#include "tests/win/test_form_host.h"

namespace {

constexpr char kPlainLayout[] = "SingleWithAllButtons";

class PlainForm : public TForm {
 public:
  PlainForm() : TForm(kPlainLayout) {}
};

struct ShellCall {
  DWORD message;
  UINT flags;
  int iconWidth;
};

bool shellTakesIcons = false;
bool shellHasIcon = false;
std::vector<ShellCall> calls;

int WidthOf(HICON icon) {
  ICONINFO info = {};
  if (!icon || !GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap = {};
  GetObjectA(info.hbmMask, sizeof bitmap, &bitmap);
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return bitmap.bmWidth;
}

BOOL WINAPI FakeNotifyIcon(DWORD message, PNOTIFYICONDATAA data) {
  calls.push_back({message, data->uFlags, (data->uFlags & NIF_ICON) ? WidthOf(data->hIcon) : 0});
  if (!shellTakesIcons) return FALSE;
  switch (message) {
    case NIM_ADD:
      if (shellHasIcon) return FALSE;
      shellHasIcon = true;
      return TRUE;
    case NIM_MODIFY:
      return shellHasIcon;
    case NIM_DELETE:
      return std::exchange(shellHasIcon, false);
    default:
      return FALSE;
  }
}

int Count(DWORD message) {
  int n = 0;
  for (const ShellCall& call : calls) n += call.message == message;
  return n;
}

// Runs the thread's messages (the unit's timer) until the condition holds.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (!condition()) {
    if (GetTickCount64() > end) return false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(10);
  }
  return true;
}

class TrayIconAgainstTheShell : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(patch_.Installed()) << "the tests' own import of Shell_NotifyIconA";
    shellTakesIcons = false;
    shellHasIcon = false;
    calls.clear();
    form_.Load(host_);
  }
  ImportPatch patch_{"shell32.dll", "Shell_NotifyIconA", reinterpret_cast<void*>(&FakeNotifyIcon)};
  TestFormHost host_;
  PlainForm form_;
};

TEST_F(TrayIconAgainstTheShell, RefusedAtFirstTheIconIsAddedOnceTheShellTakesIt) {
  TrayIcon icon;
  icon.Add(form_, 10, WM_APP + 1, "Fotoscatto");
  EXPECT_FALSE(icon.Added()) << "the shell refused it";
  // Nothing taken: the tries go on, and none counts as the icon.
  ASSERT_TRUE(PumpUntil([] { return Count(NIM_ADD) >= 2; }, 5000)) << "no second try";
  EXPECT_FALSE(icon.Added());
  shellTakesIcons = true;
  const int triesBefore = Count(NIM_ADD);
  // The next try, due within 2 s, adds it.
  ASSERT_TRUE(PumpUntil([&] { return icon.Added(); }, 3000)) << "not added once the shell took icons";
  EXPECT_TRUE(shellHasIcon);
  EXPECT_EQ(Count(NIM_ADD), triesBefore + 1);
  // And then the tries stop.
  PumpUntil([] { return false; }, 2500);
  EXPECT_EQ(Count(NIM_ADD), triesBefore + 1) << "tried again although added";
  icon.Remove();
  EXPECT_FALSE(shellHasIcon);
  EXPECT_EQ(Count(NIM_DELETE), 1);
}

TEST_F(TrayIconAgainstTheShell, NeverAddedTheIconIsNotRemovedAndTheTriesEndWithIt) {
  {
    TrayIcon icon;
    icon.Add(form_, 10, WM_APP + 1, "Fotoscatto");
    icon.Remove();
  }
  const int tries = Count(NIM_ADD);
  PumpUntil([] { return false; }, 2500);
  EXPECT_EQ(Count(NIM_ADD), tries) << "tried after the removal";
  EXPECT_EQ(Count(NIM_DELETE), 0) << "removed an icon that was never added";
}

TEST_F(TrayIconAgainstTheShell, ANewTaskbarGetsTheIconAgainAndAnOldOneKeepsItsOwn) {
  shellTakesIcons = true;
  TrayIcon icon;
  icon.Add(form_, 10, WM_APP + 1, "Fotoscatto");
  ASSERT_TRUE(icon.Added());
  // The shell restarted: the new taskbar has no icons.
  shellHasIcon = false;
  icon.TaskbarCreated();
  EXPECT_TRUE(icon.Added());
  EXPECT_TRUE(shellHasIcon);
  EXPECT_EQ(Count(NIM_ADD), 2);
  // Announced again without a restart: the icon is still there, and the change
  // the shell takes instead of the second adding keeps it counted.
  icon.TaskbarCreated();
  EXPECT_TRUE(icon.Added());
  const int tries = Count(NIM_ADD);
  PumpUntil([] { return false; }, 2500);
  EXPECT_EQ(Count(NIM_ADD), tries) << "an icon the shell has was tried again";
}

TEST_F(TrayIconAgainstTheShell, ABalloonAskedForBeforeTheIconShowsOnceItIsThere) {
  TrayIcon icon;
  icon.Add(form_, 10, WM_APP + 1, "Fotoscatto");
  EXPECT_FALSE(icon.ShowWarningBalloon(L"Fotoscatto", L"text")) << "no icon to show it over";
  shellTakesIcons = true;
  ASSERT_TRUE(PumpUntil([&] { return icon.Added(); }, 3000));
  // The balloon goes through the wide call, which this replacement does not see;
  // that it was asked for once the icon was there shows in the trace of the e2e
  // suites. Here: the icon holds the picture of the small-icon size.
  EXPECT_EQ(icon.IconSize(), GetSystemMetrics(SM_CXSMICON));
  EXPECT_EQ(calls.back().iconWidth, GetSystemMetrics(SM_CXSMICON));
}

TEST_F(TrayIconAgainstTheShell, TheTipIsCutToTheRecordAndChangedInPlace) {
  shellTakesIcons = true;
  TrayIcon icon;
  icon.Add(form_, 10, WM_APP + 1, std::string(80, 'x'));
  EXPECT_EQ(std::string(icon.Record().szTip), std::string(63, 'x'));
  icon.SetTip("Fotoscatto: altro");
  EXPECT_STREQ(icon.Record().szTip, "Fotoscatto: altro");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().message, static_cast<DWORD>(NIM_MODIFY));
  EXPECT_EQ(calls.back().flags, static_cast<UINT>(NIF_TIP));
}

}  // namespace
