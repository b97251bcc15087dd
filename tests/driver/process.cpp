#include "tests/driver/process.h"

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "support/program_names.h"
#include "tests/driver/dialogs.h"
#include "tests/driver/input.h"

namespace e2e {

std::string ProgramPath() {
  const char* path = std::getenv("FOTOSCATTO_EXE");
  return path ? path : "Fotoscatto.exe";
}

std::string ScratchDir() {
  const char* dir = std::getenv("FOTOSCATTO_SCRATCH");
  std::string path = dir ? dir : "C:\\fotoscatto-tests";
  for (char& c : path) {
    if (c == '/') c = '\\';  // the save dialog takes no forward slashes
  }
  CreateDirectoryA(path.c_str(), nullptr);
  return path;
}

void Pump(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(5);
  } while (GetTickCount() - start < milliseconds);
}

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start > timeoutMs) return false;
    Pump(20);
  }
}

UINT CloseMessageNumber() { return RegisterWindowMessageA(kCloseMessageName); }

namespace {

struct FindState {
  DWORD pid;
  const char* className;
  const char* caption;
  bool visibleOnly;
  HWND found;
};

BOOL CALLBACK FindOne(HWND window, LPARAM param) {
  auto* state = reinterpret_cast<FindState*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != state->pid) return TRUE;
  if (state->visibleOnly && !IsWindowVisible(window)) return TRUE;
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::strcmp(name, state->className) != 0) return TRUE;
  if (state->caption && WindowText(window) != state->caption) return TRUE;
  state->found = window;
  return FALSE;
}

HWND FindTopLevel(DWORD pid, const char* className, const char* caption, bool visibleOnly) {
  FindState state{pid, className, caption, visibleOnly, nullptr};
  EnumWindows(FindOne, reinterpret_cast<LPARAM>(&state));
  return state.found;
}

// A visible window of the class among the descendants of the process's
// top-level windows.
BOOL CALLBACK FindInTopLevel(HWND window, LPARAM param) {
  auto* state = reinterpret_cast<FindState*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != state->pid || !IsWindowVisible(window)) return TRUE;
  EnumChildWindows(window, FindOne, param);
  return state->found ? FALSE : TRUE;
}

}  // namespace

namespace {

std::string StderrLog() {
  const char* path = std::getenv("FOTOSCATTO_STDERR_LOG");
  return path ? path : "";
}

}  // namespace

bool TraceAvailable() { return !StderrLog().empty(); }

namespace {

long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

Program::Program(const ProgramOptions& options) {
  const std::string& trace = options.trace;
  std::string command = "\"" + (options.path.empty() ? ProgramPath() : options.path) + "\"";
  if (!options.arguments.empty()) command += " " + options.arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  if (!trace.empty() && !TraceAvailable()) throw std::runtime_error("FOTOSCATTO_STDERR_LOG is not set");
  if (TraceAvailable()) {
    traceStart_ = FileSize(StderrLog());
    SetEnvironmentVariableA("WINEDEBUG", (trace.empty() ? std::string("+systray") : trace + ",+systray").c_str());
  }
  const BOOL started =
      CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_);
  if (TraceAvailable()) SetEnvironmentVariableA("WINEDEBUG", "-all");
  if (!started) throw std::runtime_error("cannot start " + command);
  WaitFor([this] { return (mainWindow_ = FindTopLevel(Pid(), "TMainForm", nullptr, false)) != nullptr; }, 20000);
  if (options.waitForIcon && mainWindow_) WaitFor([this] { return IconPresent(); }, 10000);
  // Start-up is over (hot key registered, settings read) once the program waits for input.
  WaitForInputIdle(info_.hProcess, 10000);
}

Program::~Program() {
  if (Running()) {
    PostClose();
    if (!WaitForExit(5000)) {
      TerminateProcess(info_.hProcess, 99);
      WaitForSingleObject(info_.hProcess, 5000);
    }
  }
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

std::string Program::Trace() const {
  if (traceStart_ < 0) return "";
  std::ifstream file(StderrLog(), std::ios::binary);
  file.seekg(traceStart_);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The program's NIM_ADD calls, from its own main thread: Wine starts each trace line
// with the thread's number, and other programs may trace into the same file.
int Program::TracedIconAdds() const {
  char thread[16];
  std::snprintf(thread, sizeof thread, "%04lx:", static_cast<unsigned long>(info_.dwThreadId));
  const std::string trace = Trace();
  const std::string call = std::string(thread) + "trace:systray:Shell_NotifyIconW dwMessage = 0,";
  int adds = 0;
  for (std::size_t at = trace.find(call); at != std::string::npos; at = trace.find(call, at + 1)) {
    if (at == 0 || trace[at - 1] == '\n') ++adds;
  }
  return adds;
}

bool Program::Settle(DWORD timeoutMs) const {
  const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  for (int round = 0; round < 2; ++round) {
    if (TraceAvailable()) {
      const int before = TracedIconAdds();
      if (!PostMessageA(mainWindow_, taskbarCreated, 0, 0)) return false;
      if (!WaitFor([&] { return TracedIconAdds() > before; }, timeoutMs)) return false;
    } else {
      NOTIFYICONDATAA data = {};
      data.cbSize = 88;
      data.hWnd = mainWindow_;
      data.uID = kTrayIconId;
      Shell_NotifyIconA(NIM_DELETE, &data);
      if (!PostMessageA(mainWindow_, taskbarCreated, 0, 0)) return false;
      if (!WaitFor([&] { return IconPresent(); }, timeoutMs)) return false;
    }
  }
  return true;
}

HWND Program::AppWindow() const { return FindTopLevel(Pid(), "TApplication", nullptr, false); }

bool Program::Running() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

bool Program::WaitForExit(DWORD timeoutMs, DWORD* exitCode) {
  bool ended = WaitFor([this] { return !Running(); }, timeoutMs);
  if (ended && exitCode) GetExitCodeProcess(info_.hProcess, exitCode);
  return ended;
}

bool IconPresent(HWND mainWindow) {
  NOTIFYICONDATAA data = {};
  data.cbSize = 88;
  data.hWnd = mainWindow;
  data.uID = kTrayIconId;
  data.uFlags = 0;
  return Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

int TracedIconRemovals(const std::string& trace) {
  int removals = 0;
  const std::string call = "Shell_NotifyIconW dwMessage = 2,";
  for (std::size_t at = trace.find(call); at != std::string::npos; at = trace.find(call, at + 1)) ++removals;
  return removals;
}

bool Program::IconPresent() const { return e2e::IconPresent(mainWindow_); }

HWND Program::FindWindowOf(const char* className, const char* caption) const {
  return FindTopLevel(Pid(), className, caption, true);
}

HWND Program::FindHint() const {
  FindState state{Pid(), "THintWindow", nullptr, true, nullptr};
  EnumWindows(FindInTopLevel, reinterpret_cast<LPARAM>(&state));
  // Earlier builds showed their hints in the system's tooltip control.
  return state.found ? state.found : FindTopLevel(Pid(), "tooltips_class32", nullptr, true);
}

HWND Program::WaitForWindow(const char* className, const char* caption, DWORD timeoutMs) const {
  HWND found = nullptr;
  WaitFor([&] { return (found = FindWindowOf(className, caption)) != nullptr; }, timeoutMs);
  return found;
}

HWND Program::Focus() const {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(info_.dwThreadId, &info)) return nullptr;
  return info.hwndFocus;
}

HWND Program::WaitUntilInFront(HWND window, DWORD timeoutMs) const {
  HWND focus = nullptr;
  WaitFor(
      [&] {
        focus = Focus();
        return GetForegroundWindow() == window && focus && (focus == window || IsChild(window, focus));
      },
      timeoutMs);
  return GetForegroundWindow() == window && focus && (focus == window || IsChild(window, focus)) ? focus : nullptr;
}

void Program::PostClose() const { PostMessageA(HWND_BROADCAST, CloseMessageNumber(), 0, 0); }

void Program::Tray(UINT mouseMessage) const { PostMessageA(mainWindow_, kTrayMessage, kTrayIconId, mouseMessage); }

bool Program::PickFromTrayMenu(int entry) const {
  Tray(WM_RBUTTONDOWN);
  if (!WaitForWindow("#32768")) return false;
  for (int i = 0; i < entry; ++i) PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  return true;
}

}  // namespace e2e
