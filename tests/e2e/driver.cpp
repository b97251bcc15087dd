#include "tests/e2e/driver.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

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

UINT CloseMessageNumber() { return RegisterWindowMessageA("Chiudi_Fotoscatto_Dravonel"); }

namespace {

// A 32-bit top-down bitmap header: rows of 0x00RRGGBB, the top row first.
BITMAPINFO TopDown32Info(int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  return info;
}

}  // namespace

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

Program::Program(const std::string& arguments, bool waitForIcon, const std::string& trace, const std::string& path) {
  std::string command = "\"" + (path.empty() ? ProgramPath() : path) + "\"";
  if (!arguments.empty()) command += " " + arguments;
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
  if (waitForIcon && mainWindow_) WaitFor([this] { return IconPresent(); }, 10000);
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
      data.uID = 10;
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
  data.uID = 10;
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

void Program::Tray(UINT mouseMessage) const { PostMessageA(mainWindow_, 0x8001, 10, mouseMessage); }

bool Program::PickFromTrayMenu(int entry) const {
  Tray(WM_RBUTTONDOWN);
  if (!WaitForWindow("#32768")) return false;
  for (int i = 0; i < entry; ++i) PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  return true;
}

void PressKey(WORD vk, bool alt) {
  std::vector<INPUT> inputs;
  auto key = [&](WORD code, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = code;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(in);
  };
  if (alt) key(VK_MENU, false);
  key(vk, false);
  key(vk, true);
  if (alt) key(VK_MENU, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  Pump(50);
}

// Paths: Wine sees the Unix root as drive Z:.
std::string WindowsPath(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string UnixPath(const std::string& windowsPath) {
  std::string path = windowsPath.substr(windowsPath.size() > 1 && windowsPath[1] == ':' ? 2 : 0);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

namespace {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

// Runs a Unix command line through /bin/sh and gives its exit code; its output goes
// to a scratch file. Wine starts Unix programs but cannot wait for them, so the
// shell leaves the exit code in a file of its own when the command is done.
int RunUnix(const std::string& command, std::string* output, DWORD timeoutMs) {
  static int runs = 0;
  const std::string scratch = UnixPath(ScratchDir());
  const std::string out = scratch + "/unix-output.txt";
  const std::string done = scratch + "/unix-done-" + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(++runs);
  std::string line = "/bin/sh -c \"" + command + " >'" + out + "' 2>&1; echo $? >'" + done + ".part'; mv '" + done +
                     ".part' '" + done + "'\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back('\0');
  if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return -1;
  }
  // For a Unix program Wine gives no process handle and leaves a stale value in
  // the thread's; closing that closed whatever handle had the number, once the
  // test's own standard output, and all it printed afterwards was lost.
  if (info.hProcess) {
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
  const std::string doneFile = WindowsPath(done);
  if (!WaitFor([&] { return GetFileAttributesA(doneFile.c_str()) != INVALID_FILE_ATTRIBUTES; }, timeoutMs)) return -1;
  const int code = std::atoi(ReadWholeFile(doneFile).c_str());
  DeleteFileA(doneFile.c_str());
  if (output) *output = ReadWholeFile(WindowsPath(out));
  return code;
}

std::string ShownPointer() {
  std::string shown;
  const std::string script = std::string(FOTOSCATTO_SOURCE_DIR).substr(2) + "/tests/e2e/cursor_image.py";
  if (RunUnix("/usr/bin/python3 '" + script + "'", &shown, 20000) != 0) return "";
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
  return shown;
}

void MoveMouse(int x, int y) {
  SetCursorPos(x, y);
  Pump(50);
}

namespace {

void SendButton(MouseButton button, bool down) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  switch (button) {
    case MouseButton::Left:
      in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
      break;
    case MouseButton::Right:
      in.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
      break;
    case MouseButton::Middle:
      in.mi.dwFlags = down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
      break;
  }
  SendInput(1, &in, sizeof in);
  Pump(50);
}

}  // namespace

void MouseDown(MouseButton button) { SendButton(button, true); }
void MouseUp(MouseButton button) { SendButton(button, false); }

void ClickMouse(MouseButton button, int x, int y) {
  MoveMouse(x, y);
  MouseDown(button);
  MouseUp(button);
}

namespace {

LRESULT CALLBACK PointerProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

std::string SystemPointer(const char* systemCursor) {
  const std::string className = "E2EPointer" + std::to_string(reinterpret_cast<UINT_PTR>(systemCursor));
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PointerProbeProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, systemCursor);
  wc.lpszClassName = className.c_str();
  RegisterClassA(&wc);
  HWND probe = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, className.c_str(), "probe",
                               WS_POPUP | WS_VISIBLE, 0, 0, 60, 60, nullptr, nullptr, GetModuleHandleA(nullptr),
                               nullptr);
  MoveMouse(20, 20);
  MoveMouse(30, 30);
  Pump(300);
  std::string shown = ShownPointer();
  DestroyWindow(probe);
  Pump(100);
  return shown;
}

std::string WindowText(HWND window) {
  char buffer[1024] = {};
  DWORD_PTR result = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000,
                      &result);
  return buffer;
}

namespace {

struct ChildState {
  const char* className;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectChild(HWND window, LPARAM param) {
  auto* state = reinterpret_cast<ChildState*>(param);
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  if (_stricmp(name, state->className) == 0) state->found.push_back(window);
  return TRUE;
}

std::vector<HWND> Children(HWND parent, const char* className) {
  ChildState state{className, {}};
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&state));
  return state.found;
}

}  // namespace

HWND ChildWithText(HWND parent, const char* className, const char* text) {
  for (HWND child : Children(parent, className)) {
    if (WindowText(child) == text) return child;
  }
  return nullptr;
}

std::vector<std::string> ChildTexts(HWND parent, const char* className) {
  std::vector<std::string> texts;
  for (HWND child : Children(parent, className)) texts.push_back(WindowText(child));
  return texts;
}

void ClickButton(HWND dialog, const char* caption) {
  HWND button = ChildWithText(dialog, "Button", caption);
  if (!button) throw std::runtime_error(std::string("no button ") + caption);
  PostMessageA(button, BM_CLICK, 0, 0);
}

std::string TakeErrorBox(const Program& program, DWORD timeoutMs) {
  HWND box = program.WaitForWindow("#32770", "Fotoscatto", timeoutMs);
  if (!box) return "";
  std::string text;
  for (const std::string& t : ChildTexts(box, "Static")) {
    if (!t.empty()) text += t;
  }
  HWND ok = GetDlgItem(box, IDOK);
  if (ok) PostMessageA(ok, BM_CLICK, 0, 0);
  else PostMessageA(box, WM_COMMAND, IDOK, 0);
  WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000);
  return text;
}

// PatternWindow

COLORREF PatternWindow::Expected(int x, int y) {
  return RGB((x * 7) & 0xFF, (y * 5) & 0xFF, ((x / 16) * 40 + (y / 16) * 20) & 0xFF);
}

namespace {

LRESULT CALLBACK PatternProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    BITMAPINFO info = TopDown32Info(r.right, r.bottom);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(r.right) * r.bottom);
    for (int y = 0; y < r.bottom; ++y) {
      for (int x = 0; x < r.right; ++x) {
        COLORREF c = PatternWindow::Expected(x, y);
        pixels[static_cast<std::size_t>(y) * r.right + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      }
    }
    SetDIBitsToDevice(dc, 0, 0, r.right, r.bottom, 0, 0, 0, r.bottom, pixels.data(), &info, DIB_RGB_COLORS);
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

PatternWindow::PatternWindow() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PatternProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "E2EPattern";
  RegisterClassA(&wc);
  window_ = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "E2EPattern", "pattern", WS_POPUP | WS_VISIBLE, 0,
                            0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
  UpdateWindow(window_);
  // Painted once the screen shows the pattern, sampled on a grid.
  WaitFor([] {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    const Image screen = CaptureScreen({0, 0, w, h});
    for (int y = 3; y < h; y += 61) {
      for (int x = 5; x < w; x += 67) {
        const COLORREF c = Expected(x, y);
        if (screen.At(x, y) != static_cast<std::uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c))) {
          return false;
        }
      }
    }
    return true;
  });
}

PatternWindow::~PatternWindow() {
  DestroyWindow(window_);
  Pump(100);
}

// Clipboard

namespace {

std::string putText;
DWORD putSequence = 0;

// The clipboard's text (none when it holds no text); false when it cannot be
// opened now.
bool TryClipboardText(std::string& text) {
  text.clear();
  if (!OpenClipboard(nullptr)) return false;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) text = p;
    GlobalUnlock(data);
  }
  CloseClipboard();
  return true;
}

}  // namespace

std::vector<UINT> ClipboardFormats() {
  std::vector<UINT> formats;
  if (!OpenClipboard(nullptr)) return formats;
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
  CloseClipboard();
  return formats;
}

void PutTextOnClipboard(const std::string& text) {
  HWND owner = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (OpenClipboard(owner)) {
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(data), text.c_str(), text.size() + 1);
    GlobalUnlock(data);
    SetClipboardData(CF_TEXT, data);
    CloseClipboard();
  }
  putText = text;
  putSequence = GetClipboardSequenceNumber();
  // An owner that pumps no messages would stall the next EmptyClipboard elsewhere.
  DestroyWindow(owner);
}

bool WaitForClipboardChange(DWORD timeoutMs) {
  return WaitFor(
      [] {
        if (GetClipboardSequenceNumber() == putSequence) return false;
        std::string text;
        return TryClipboardText(text) && text != putText;  // not while it is being written
      },
      timeoutMs);
}

bool AnotherProgramPutsTextOnClipboard(const std::string& text) {
  const char* writer = std::getenv("FOTOSCATTO_CLIPBOARD_WRITER");
  if (!writer) return false;
  std::string command = "\"" + std::string(writer) + "\" \"" + text + "\"";
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return false;
  }
  DWORD code = 1;
  const bool ended = WaitFor([&] { return WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0; });
  if (ended) GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return ended && code == 0;
}

std::string ClipboardText() {
  std::string text;
  TryClipboardText(text);
  return text;
}

bool ReadClipboardBitmap(Image& out) {
  if (!OpenClipboard(nullptr)) return false;
  bool ok = false;
  if (HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) {
    BITMAP bm = {};
    GetObjectA(bitmap, sizeof bm, &bm);
    out.width = bm.bmWidth;
    out.height = bm.bmHeight;
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    BITMAPINFO info = TopDown32Info(out.width, out.height);
    HDC dc = GetDC(nullptr);
    ok = GetDIBits(dc, bitmap, 0, out.height, out.pixels.data(), &info, DIB_RGB_COLORS) == out.height;
    ReleaseDC(nullptr, dc);
    for (auto& p : out.pixels) p &= 0xFFFFFF;
  }
  CloseClipboard();
  return ok;
}

namespace {

std::string EventName(const char* what) {
  static int made = 0;
  return "FotoscattoTestClipboard-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made) + "-" +
         what;
}

}  // namespace

BusyClipboardProgram::BusyClipboardProgram(Mode mode, DWORD ms) {
  const char* holder = std::getenv("FOTOSCATTO_CLIPBOARD_HOLDER");
  if (!holder) return;
  const std::string readyName = EventName("ready");
  ready_ = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
  std::string command = "\"" + std::string(holder) + "\" " + (mode == Mode::Churn ? "churn " : "hold ") + readyName +
                        " " + std::to_string(ms);
  if (mode == Mode::HoldUntilReleased) {
    const std::string releaseName = EventName("release");
    release_ = CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str());
    command += " " + releaseName;
  }
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_)) return;
  HANDLE either[] = {ready_, info_.hProcess};
  started_ = WaitFor([&] { return WaitForMultipleObjects(2, either, FALSE, 0) != WAIT_TIMEOUT; }) &&
             WaitForSingleObject(ready_, 0) == WAIT_OBJECT_0;
}

BusyClipboardProgram::~BusyClipboardProgram() {
  if (info_.hProcess) {
    if (Running()) TerminateProcess(info_.hProcess, 99);
    WaitForSingleObject(info_.hProcess, 5000);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  if (ready_) CloseHandle(ready_);
  if (release_) CloseHandle(release_);
}

bool BusyClipboardProgram::Running() const {
  return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

void BusyClipboardProgram::Release() const {
  if (release_) SetEvent(release_);
}

bool BusyClipboardProgram::WaitForExit(DWORD timeoutMs) const {
  if (!info_.hProcess || !WaitFor([this] { return !Running(); }, timeoutMs)) return false;
  DWORD code = 1;
  GetExitCodeProcess(info_.hProcess, &code);
  return code == 0;
}

int TracedClipboardOpens(const std::string& trace) {
  int opens = 0;
  const std::string call = ":NtUserOpenClipboard ";
  for (std::size_t at = trace.find(call); at != std::string::npos; at = trace.find(call, at + 1)) ++opens;
  return opens;
}

bool ReadBmpFile(const std::string& path, Image& out, std::vector<std::uint8_t>* headers) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
  };
  if (headers) headers->assign(bytes.begin(), bytes.begin() + 54);
  const std::uint32_t offset = u32(10);
  out.width = static_cast<int>(u32(18));
  out.height = static_cast<int>(u32(22));
  const std::uint32_t row = ((out.width * 24 + 31) / 32) * 4;
  if (bytes.size() < offset + static_cast<std::size_t>(row) * out.height) return false;
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* src = &bytes[offset + static_cast<std::size_t>(out.height - 1 - y) * row];
    for (int x = 0; x < out.width; ++x) {
      out.pixels[static_cast<std::size_t>(y) * out.width + x] = src[x * 3] | src[x * 3 + 1] << 8 | src[x * 3 + 2] << 16;
    }
  }
  return true;
}

Image CaptureScreen(const RECT& rect) {
  Image out;
  out.width = rect.right - rect.left;
  out.height = rect.bottom - rect.top;
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info = TopDown32Info(out.width, out.height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(dc, 0, 0, out.width, out.height, screen, rect.left, rect.top, SRCCOPY);
  GdiFlush();
  const auto* p = static_cast<const std::uint32_t*>(bits);
  for (std::size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = p[i] & 0xFFFFFF;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return out;
}

void SaveScreenshot(const std::string& name) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(dc, 0, 0, w, h, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const std::uint32_t row = ((w * 24 + 31) / 32) * 4;
  const std::uint32_t image = row * h;
  std::ofstream out(ScratchDir() + "\\" + name + ".bmp", std::ios::binary);
  auto put = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  out.put('B');
  out.put('M');
  put(54 + image, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(w, 4);
  put(h, 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(image, 4);
  put(0, 4);
  put(0, 4);
  put(0, 4);
  put(0, 4);
  out.write(static_cast<const char*>(bits), image);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

bool AnswerSaveDialog(const Program& program, const std::string& fileName) {
  HWND dialog = program.WaitForWindow("#32770", nullptr, 10000);
  if (!dialog) return false;
  // The name field exists only once the dialog has finished setting itself up.
  HWND edit = nullptr;
  if (!WaitFor([&] { return (edit = GetDlgItem(dialog, 0x47c)) != nullptr && IsWindowVisible(edit); }, 5000)) {
    return false;
  }
  Pump(200);
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(fileName.c_str()));
  if (WindowText(edit) != fileName) return false;
  SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  return WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000);
}

}  // namespace e2e

namespace e2e {

namespace {
constexpr char kSettingsKey[] = "Software\\Dravonel\\Fotoscatto";
}

void StoreDestinationRaw(DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
      ERROR_SUCCESS) {
    RegSetValueExA(key, "Destinazione", 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
  }
}

void StoreDestination(DWORD value) { StoreDestinationRaw(REG_DWORD, &value, sizeof value); }

void DeleteSettingsKey() { RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey); }

bool ReadStoredValue(DWORD& type, std::vector<std::uint8_t>& data) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD size = 0;
  bool ok = RegQueryValueExA(key, "Destinazione", nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
  if (ok) {
    data.resize(size);
    ok = RegQueryValueExA(key, "Destinazione", nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
  }
  RegCloseKey(key);
  return ok;
}

}  // namespace e2e
