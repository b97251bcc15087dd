// Opening the clipboard while another program holds it: tried again for a while,
// with nothing of the caller's dispatched meanwhile, then given up with the error.
#include "platform/win32/clipboard.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/unit/simulated_clock.h"
#include "tests/win/clipboard_text.h"
#include "tests/win/error_text.h"
#include "tests/win/import_patch.h"

namespace {

// The calls of this thread (the one under test) go through the counter; the
// holder's own thread calls the real one.
DWORD g_testThread = 0;
void* g_realOpenClipboard = nullptr;
int g_opens = 0;
HANDLE g_thirdOpen = nullptr;
bool g_openAlwaysFails = false;

BOOL WINAPI CountedOpenClipboard(HWND owner) {
  auto real = reinterpret_cast<decltype(&OpenClipboard)>(g_realOpenClipboard);
  if (GetCurrentThreadId() != g_testThread) return real(owner);
  if (++g_opens == 3) SetEvent(g_thirdOpen);
  if (g_openAlwaysFails) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return real(owner);
}

bool g_insideSetAsHandle = false;
int g_dispatchedInside = 0;
int g_dispatchedAfter = 0;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP || message == WM_APP + 1) ++(g_insideSetAsHandle ? g_dispatchedInside : g_dispatchedAfter);
  return DefWindowProcA(window, message, wParam, lParam);
}

struct Holder {
  HANDLE holding = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HWND target = nullptr;  // the window the holder sends to while it holds
  LRESULT sendAnswered = 1;
};

// Another thread's window holds the clipboard until the third try, sends the
// tested thread a message, and lets go.
DWORD WINAPI HoldUntilTheThirdTry(void* param) {
  auto* holder = static_cast<Holder*>(param);
  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  OpenClipboard(window);
  SetEvent(holder->holding);
  WaitForSingleObject(g_thirdOpen, 10000);
  DWORD_PTR result = 0;
  holder->sendAnswered = SendMessageTimeoutA(holder->target, WM_APP + 1, 0, 0, SMTO_NORMAL, 50, &result);
  CloseClipboard();
  DestroyWindow(window);
  return 0;
}

class ClipboardOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ClipboardOpenTest";
    RegisterClassA(&wc);
    owner_ = CreateWindowExA(0, "ClipboardOpenTest", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    g_testThread = GetCurrentThreadId();
    g_opens = 0;
    g_thirdOpen = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_openAlwaysFails = false;
    g_insideSetAsHandle = false;
    g_dispatchedInside = g_dispatchedAfter = 0;
    TClipboard(owner_).SetAsHandle(CF_TEXT, TextHandle("before"));
  }
  void TearDown() override {
    DestroyWindow(owner_);
    CloseHandle(g_thirdOpen);
  }

  HWND owner_ = nullptr;
};

// Fault caught: a capture lost to a clipboard manager that holds the clipboard for
// a moment (one try only), or a retry that runs the program's messages (a hot key
// or tray click handled in the middle of a delivery).
TEST_F(ClipboardOpen, AHolderThatLetsGoInTimeGetsTheDataInAndNothingIsDispatchedMeanwhile) {
  ImportPatch patch("user32.dll", "OpenClipboard", reinterpret_cast<void*>(&CountedOpenClipboard));
  ASSERT_TRUE(patch.Installed());
  g_realOpenClipboard = patch.Original();
  Holder holder;
  holder.target = owner_;
  HANDLE thread = CreateThread(nullptr, 0, HoldUntilTheThirdTry, &holder, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(holder.holding, 10000), WAIT_OBJECT_0);

  PostMessageA(owner_, WM_APP, 0, 0);
  g_insideSetAsHandle = true;
  const std::string error = ErrorText([&] { TClipboard(owner_).SetAsHandle(CF_TEXT, TextHandle("after")); });
  g_insideSetAsHandle = false;
  WaitForSingleObject(thread, 10000);
  CloseHandle(thread);

  EXPECT_EQ(error, kNoError);
  EXPECT_GT(g_opens, 3) << "tried until the holder let go";
  EXPECT_EQ(TextOnClipboard(), "after");
  EXPECT_EQ(g_dispatchedInside, 0) << "no posted or sent message ran while it waited";
  EXPECT_EQ(holder.sendAnswered, 0) << "a message sent from another thread waits too";
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, owner_, WM_APP, WM_APP, PM_REMOVE)) << "the posted message is still queued";
}

// Fault caught: retries without end (the program hangs while a manager keeps the
// clipboard), or too few, or an emptied clipboard when it never opened.
TEST_F(ClipboardOpen, NeverFreeGivesCannotOpenClipboardAfterTriesEvery10MsFor500Ms) {
  ImportPatch patch("user32.dll", "OpenClipboard", reinterpret_cast<void*>(&CountedOpenClipboard));
  ASSERT_TRUE(patch.Installed());
  g_realOpenClipboard = patch.Original();
  g_openAlwaysFails = true;
  SimulatedClock clock(GetTickCount());
  HGLOBAL data = TextHandle("after");
  EXPECT_EQ(ErrorText([&] { TClipboard(owner_, &clock).SetAsHandle(CF_TEXT, data); }), "Cannot open clipboard");
  EXPECT_EQ(g_opens, 51) << "at 0, 10, ... 500 ms";
  EXPECT_EQ(clock.waits, std::vector<std::uint32_t>(50, 10));
  g_openAlwaysFails = false;
  EXPECT_EQ(TextOnClipboard(), "before") << "nothing emptied or replaced";
  EXPECT_NE(GlobalSize(data), 0u) << "the handle is still the caller's";
  GlobalFree(data);
}

}  // namespace
