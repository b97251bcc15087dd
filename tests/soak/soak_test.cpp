// Long runs of the real program through its real hot key and notice: what it holds
// must not grow, repeated and piled-up requests must come to one result, and a
// disk that fills up during a write must leave nothing behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/driver/driver.h"

using namespace e2e;

namespace {

// The probe library, loaded into the program; its exports run there as threads.
class Probe {
 public:
  explicit Probe(DWORD pid) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string path = self;
    path = path.substr(0, path.find_last_of('\\') + 1) + "soak_probe.dll";
    local_ = LoadLibraryA(path.c_str());
    process_ = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                               PROCESS_VM_WRITE | PROCESS_VM_READ,
                           FALSE, pid);
    if (!local_ || !process_) return;
    void* name = VirtualAllocEx(process_, nullptr, path.size() + 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    WriteProcessMemory(process_, name, path.c_str(), path.size() + 1, nullptr);
    remote_ = Run(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "LoadLibraryA")), name);
    VirtualFreeEx(process_, name, 0, MEM_RELEASE);
  }
  ~Probe() {
    if (process_) CloseHandle(process_);
    if (local_) FreeLibrary(local_);
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  bool Loaded() const { return remote_ != 0; }

  DWORD Call(const char* function) {
    auto* local = reinterpret_cast<char*>(GetProcAddress(local_, function));
    if (!local || !remote_) return 0;
    return Run(reinterpret_cast<char*>(static_cast<ULONG_PTR>(remote_)) + (local - reinterpret_cast<char*>(local_)),
               nullptr);
  }

 private:
  DWORD Run(void* start, void* parameter) {
    HANDLE thread = CreateRemoteThread(process_, nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(start),
                                       parameter, 0, nullptr);
    if (!thread) return 0;
    DWORD code = 0;
    if (WaitForSingleObject(thread, 30000) == WAIT_OBJECT_0) GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return code;
  }

  HMODULE local_ = nullptr;
  HANDLE process_ = nullptr;
  DWORD remote_ = 0;
};

struct Holdings {
  DWORD residentKb = 0, privateKb = 0, gdi = 0, user = 0;
};

Holdings Measure(Probe& probe) {
  Pump(300);  // a notice that closed is freed once its last message has been handled
  return {probe.Call("ProbeResidentKb"), probe.Call("ProbePrivateKb"), probe.Call("ProbeGdiObjects"),
          probe.Call("ProbeUserObjects")};
}

void Report(const char* what, int captures, const Holdings& h) {
  std::printf("%s after %3d captures: resident %6lu KB, private %6lu KB, GDI objects %4lu, USER objects %4lu\n",
              what, captures, h.residentKb, h.privateKb, h.gdi, h.user);
  std::fflush(stdout);
}

constexpr int kWarmUp = 20;
// 200 unless FOTOSCATTO_SOAK_CAPTURES says otherwise, rounded up to a multiple of
// 20 and at least 40: the warm-up and as many again to compare with it. A short
// run asked for is run short, not at the full length.
const int kCaptures = [] {
  const char* value = std::getenv("FOTOSCATTO_SOAK_CAPTURES");
  if (!value || std::atoi(value) <= 0) return 200;
  const int n = (std::atoi(value) + kWarmUp - 1) / kWarmUp * kWarmUp;
  const int captures = n >= 2 * kWarmUp ? n : 2 * kWarmUp;
  if (captures != std::atoi(value)) std::printf("soak: %d captures a run (asked for %s)\n", captures, value);
  return captures;
}();
constexpr DWORD kResidentSlackKb = 2048;  // the heap's own ups and downs, far below one lost screen

void ExpectNoGrowth(const char* what, const Holdings& first, const Holdings& last) {
  EXPECT_LE(last.gdi, first.gdi) << what << ": GDI objects grew";
  EXPECT_LE(last.user, first.user) << what << ": USER objects grew";
  EXPECT_LE(last.residentKb, first.residentKb + kResidentSlackKb) << what << ": resident memory grew";
  EXPECT_LE(last.privateKb, first.privateKb + kResidentSlackKb) << what << ": private memory grew";
}

bool CaptureThroughTheNotice(const Program& program) {
  PressKey(VK_SNAPSHOT);
  if (!program.WaitForWindow("TFlashForm", nullptr, 10000)) return false;
  return WaitFor([&] { return program.FindWindowOf("TFlashForm") == nullptr; }, 10000);
}

TEST(Soak, TwoHundredCapturesToTheClipboardHoldNoMore) {
  StoreDestination(2);
  Program program;
  Probe probe(program.Pid());
  ASSERT_TRUE(probe.Loaded());
  Holdings first;
  for (int capture = 1; capture <= kCaptures; ++capture) {
    PutTextOnClipboard("before");
    // Watched by its sequence number: opening the clipboard to look would make it
    // busy for the program now and then.
    const DWORD before = GetClipboardSequenceNumber();
    ASSERT_TRUE(CaptureThroughTheNotice(program)) << capture;
    ASSERT_TRUE(WaitFor([&] { return GetClipboardSequenceNumber() != before; }))
        << capture << ": " << TakeErrorBox(program, 0);
    Pump(100);
    if (capture % kWarmUp == 0) {
      const Holdings now = Measure(probe);
      Report("clipboard", capture, now);
      if (capture == kWarmUp) first = now;
      if (capture == kCaptures) ExpectNoGrowth("clipboard", first, now);
    }
  }
}

TEST(Soak, TwoHundredCapturesToAFileHoldNoMore) {
  StoreDestination(3);
  const std::string path = ScratchDir() + "\\soak.bmp";
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  const long long bytes = 54 + static_cast<long long>(((w * 24 + 31) / 32) * 4) * h;
  auto written = [&] {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow == bytes;
  };
  DeleteFileA(path.c_str());
  Program program;
  Probe probe(program.Pid());
  ASSERT_TRUE(probe.Loaded());
  Holdings first;
  for (int capture = 1; capture <= kCaptures; ++capture) {
    PressKey(VK_SNAPSHOT);
    ASSERT_TRUE(AnswerSaveDialog(program, path)) << capture;
    ASSERT_TRUE(WaitFor(written)) << capture;
    // Removed again once the program has closed it.
    ASSERT_TRUE(WaitFor([&] { return DeleteFileA(path.c_str()) != FALSE; })) << capture;
    ASSERT_TRUE(WaitFor([&] { return program.FindWindowOf("TFlashForm") == nullptr; })) << capture;
    if (capture % kWarmUp == 0) {
      const Holdings now = Measure(probe);
      Report("file", capture, now);
      if (capture == kWarmUp) first = now;
      if (capture == kCaptures) ExpectNoGrowth("file", first, now);
    }
  }
}

// NIM_DELETE (2) calls of the program, as shell32 traces them.
int IconRemovals(const std::string& trace) {
  int removals = 0;
  const std::string call = "Shell_NotifyIconW dwMessage = 2,";
  for (std::size_t at = trace.find(call); at != std::string::npos; at = trace.find(call, at + 1)) ++removals;
  return removals;
}

TEST(Soak, AHundredCloseMessagesAtOnceEndTheProgramOnceWithOneIconRemoval) {
  if (!TraceAvailable()) GTEST_SKIP() << "needs Wine's trace of the program";
  StoreDestination(0);
  Program program(ProgramOptions().Trace("+systray"));
  ASSERT_TRUE(program.IconPresent());
  const UINT close = CloseMessageNumber();
  for (int i = 0; i < 100; ++i) PostMessageA(HWND_BROADCAST, close, 0, 0);
  DWORD code = 1;
  ASSERT_TRUE(program.WaitForExit(10000, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(IconRemovals(program.Trace()), 1);
}

TEST(Soak, FiftyPrintScreensWhileTheNoticeAndTheChooserAreUpMakeOneCapture) {
  StoreDestination(0);
  PutTextOnClipboard("before");
  Program program;
  PressKey(VK_SNAPSHOT);
  ASSERT_TRUE(program.WaitForWindow("TFlashForm"));
  int presses = 0, duringNotice = 0;
  while (presses < 25 && program.FindWindowOf("TFlashForm")) {
    PressKey(VK_SNAPSHOT);
    ++presses;
  }
  duringNotice = presses;
  HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
  ASSERT_TRUE(chooser);
  while (presses < 50) {
    PressKey(VK_SNAPSHOT);
    ++presses;
  }
  std::printf("%d presses during the notice, %d during the chooser\n", duringNotice, presses - duringNotice);
  EXPECT_GT(duringNotice, 0);
  Pump(300);
  EXPECT_EQ(program.FindWindowOf("TFrScegli"), chooser) << "still the one chooser";
  ClickButton(chooser, "&Appunti");
  ASSERT_TRUE(WaitForClipboardChange()) << "the one capture is delivered";
  PutTextOnClipboard("after");
  EXPECT_EQ(program.WaitForWindow("TFlashForm", nullptr, 3000), nullptr) << "no capture queued after it";
  EXPECT_EQ(program.FindWindowOf("TFrScegli"), nullptr);
  EXPECT_EQ(ClipboardText(), "after");
}

TEST(Soak, FullDiskDuringA4kBmpWriteGivesStreamWriteErrorAndLeavesNoFile) {
  const char* disk = std::getenv("FOTOSCATTO_SMALL_DISK");
  if (!disk) GTEST_SKIP() << "FOTOSCATTO_SMALL_DISK names no small disk (scripts/soak.sh mounts one)";
  if (GetSystemMetrics(SM_CXSCREEN) < 3840) GTEST_SKIP() << "needs a 3840 x 2160 screen";
  std::string dir = disk;
  for (char& c : dir) {
    if (c == '/') c = '\\';
  }
  const std::string full = dir + "\\full.bmp";
  const std::string after = ScratchDir() + "\\after-full.bmp";
  DeleteFileA(after.c_str());
  StoreDestination(3);
  Program program;
  PressKey(VK_SNAPSHOT);
  ASSERT_TRUE(AnswerSaveDialog(program, full));
  EXPECT_EQ(TakeErrorBox(program, 30000), "Stream write error");
  EXPECT_EQ(GetFileAttributesA(full.c_str()), INVALID_FILE_ATTRIBUTES) << "no file left on the full disk";

  // The next capture saves elsewhere as usual.
  PressKey(VK_SNAPSHOT);
  ASSERT_TRUE(AnswerSaveDialog(program, after));
  Image image;
  EXPECT_TRUE(WaitFor([&] { return ReadBmpFile(after, image); }, 30000));
  EXPECT_EQ(image.width, GetSystemMetrics(SM_CXSCREEN));
  WaitFor([&] { return DeleteFileA(after.c_str()) != FALSE; });
}

}  // namespace
