// The installer, the uninstaller and the portable zip, used as a user or an
// administrator's script would: the real packages in a Wine prefix of their own.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/program_names.h"
#include "tests/driver/driver.h"

using namespace e2e;

namespace {

constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Fotoscatto";
constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr DWORD kAborted = 2;  // an installer's exit code when it stopped itself
constexpr int kHeaderTitle = 1037;  // the wizard's header line above each page
constexpr int kProgressText = 1006;  // the progress page's line above its bar

std::string WindowsPath(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? WindowsPath(value) : "";
}

std::string SetupPath() { return Env("FOTOSCATTO_SETUP"); }
std::string PortableExe() { return Env("FOTOSCATTO_PORTABLE_EXE"); }

std::string Folder(int csidl) {
  char path[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, csidl, nullptr, 0, path);
  return path;
}

std::string InstallDir() { return Folder(CSIDL_LOCAL_APPDATA) + "\\Programs\\Fotoscatto"; }
std::string InstalledExe() { return InstallDir() + "\\Fotoscatto.exe"; }
std::string Uninstaller() { return InstallDir() + "\\Uninstall.exe"; }
std::string Shortcut() { return Folder(CSIDL_PROGRAMS) + "\\Fotoscatto.lnk"; }

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool Same(const std::string& a, const std::string& b) { return _stricmp(a.c_str(), b.c_str()) == 0; }

// The installer gives each file the time it has in the package; a file marked with
// another time shows whether it was replaced.
constexpr FILETIME kMarkTime = {0xC89DC000, 0x01C07385};  // 1 January 2001

void MarkFile(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  SetFileTime(file, nullptr, nullptr, &kMarkTime);
  CloseHandle(file);
}

bool Marked(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) &&
         CompareFileTime(&data.ftLastWriteTime, &kMarkTime) == 0;
}

long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool KeyExists(const char* key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

bool ReadString(const char* key, const char* value, std::string& out) {
  char buffer[1024] = {};
  DWORD size = sizeof buffer - 1, type = 0;
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  const bool ok = RegQueryValueExA(handle, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
                      ERROR_SUCCESS &&
                  type == REG_SZ;
  RegCloseKey(handle);
  if (ok) out = buffer;
  return ok;
}

bool ReadDword(const char* key, const char* value, DWORD& out) {
  DWORD size = sizeof out, type = 0;
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  const bool ok = RegQueryValueExA(handle, value, nullptr, &type, reinterpret_cast<BYTE*>(&out), &size) ==
                      ERROR_SUCCESS &&
                  type == REG_DWORD;
  RegCloseKey(handle);
  return ok;
}

std::wstring WideText(HWND window) {
  wchar_t buffer[1024] = {};
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, &result);
  return buffer;
}

struct WindowQuery {
  DWORD pid;
  const char* className;
  const std::wstring* caption;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
  auto* query = reinterpret_cast<WindowQuery*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (pid == query->pid && IsWindowVisible(window) && std::string(name) == query->className &&
      WideText(window) == *query->caption) {
    query->found.push_back(window);
  }
  return TRUE;
}

// The visible top-level windows of a process with this class and caption.
std::vector<HWND> TopLevelWindows(DWORD pid, const char* className, const std::wstring& caption) {
  WindowQuery query{pid, className, &caption, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&query));
  return query.found;
}

// A process the test started or found: its handle, its windows, its end.
class Process {
 public:
  static Process Start(const std::string& commandLine) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
      return Process();
    }
    CloseHandle(info.hThread);
    return Process(info.hProcess, info.dwProcessId);
  }
  static Process Open(DWORD pid) {
    return Process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid), pid);
  }

  Process() = default;
  Process(Process&& other) noexcept
      : handle_(std::exchange(other.handle_, nullptr)), pid_(std::exchange(other.pid_, 0)) {}
  Process& operator=(Process&& other) noexcept {
    std::swap(handle_, other.handle_);
    std::swap(pid_, other.pid_);
    return *this;
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() {
    if (handle_) CloseHandle(handle_);
  }

  explicit operator bool() const { return handle_ != nullptr; }
  DWORD Pid() const { return pid_; }
  bool Running() const { return handle_ && WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT; }

  // The exit code, or STILL_ACTIVE when the process did not end in time.
  DWORD Wait(DWORD timeoutMs = 60000) const {
    if (!handle_) return STILL_ACTIVE;
    WaitFor([this] { return !Running(); }, timeoutMs);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(handle_, &code);
    return code;
  }

  std::string ImagePath() const {
    char path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (!handle_ || !QueryFullProcessImageNameA(handle_, 0, path, &size)) return "";
    return path;
  }

  // A visible top-level window of the process with this class and caption.
  HWND WaitForWindow(const char* className, const std::wstring& caption, DWORD timeoutMs = 20000) const {
    HWND found = nullptr;
    WaitFor(
        [&] {
          const std::vector<HWND> windows = TopLevelWindows(pid_, className, caption);
          found = windows.empty() ? nullptr : windows.front();
          return found != nullptr;
        },
        timeoutMs);
    return found;
  }

 private:
  Process(HANDLE handle, DWORD pid) : handle_(handle), pid_(handle ? pid : 0) {}

  HANDLE handle_ = nullptr;
  DWORD pid_ = 0;
};

// The process a finished one started: an uninstaller runs on as a copy of itself
// in the temporary folder, so that it can delete its own file. Under load the copy
// may not be found by its parent; it is then found by the name it runs under.
Process ChildOf(DWORD parent) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  DWORD child = 0;
  DWORD namedCopy = 0;
  for (BOOL more = Process32First(snapshot, &entry); more && !child; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID == parent || entry.th32ProcessID == GetCurrentProcessId()) continue;
    if (entry.th32ParentProcessID == parent) child = entry.th32ProcessID;
    if (lstrcmpiA(entry.szExeFile, "Au_.exe") == 0) namedCopy = entry.th32ProcessID;
  }
  CloseHandle(snapshot);
  if (!child) child = namedCopy;
  return child ? Process::Open(child) : Process();
}

// True while an installer or an uninstaller runs: they hold this mutex.
bool SetupRunning() {
  HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, kSetupMutexName);
  if (!mutex) return false;
  CloseHandle(mutex);
  return true;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

DWORD RunSetup(const std::string& arguments) {
  return Process::Start(Quoted(SetupPath()) + " " + arguments).Wait(120000);
}

// The uninstaller's copy, once the uninstaller the user started has handed over to it.
Process StartUninstaller(const std::string& arguments) {
  Process started = Process::Start(Quoted(Uninstaller()) + " " + arguments);
  started.Wait(30000);
  return ChildOf(started.Pid());
}

// The exit code of the uninstaller's copy; 0 also when it was over before it could be seen.
// Returns once no installer or uninstaller runs any more, so that the next one
// is not refused as a second setup.
DWORD RunUninstaller(const std::string& arguments) {
  Process copy = StartUninstaller(arguments);
  const DWORD code = copy ? copy.Wait(120000) : 0;
  WaitFor([] { return !SetupRunning(); }, 30000);
  return code;
}

struct Copy {
  DWORD pid;
  HWND mainWindow;
};

// Every running copy of the program, by its hidden main window.
std::vector<Copy> RunningCopies() {
  std::vector<Copy> copies;
  for (HWND window = FindWindowExA(nullptr, nullptr, "TMainForm", nullptr); window;
       window = FindWindowExA(nullptr, window, "TMainForm", nullptr)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != GetCurrentProcessId()) copies.push_back({pid, window});
  }
  return copies;
}

void EndRunningCopies() {
  std::vector<Process> running;
  for (const Copy& copy : RunningCopies()) running.push_back(Process::Open(copy.pid));
  if (running.empty()) return;
  PostMessageA(HWND_BROADCAST, CloseMessageNumber(), 0, 0);
  for (const Process& process : running) process.Wait(10000);
}

// A copy that takes no notice of the close message, as a hung one would.
class StubbornCopy {
 public:
  StubbornCopy() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TMainForm";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "TMainForm", "Fotoscatto", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  }
  ~StubbornCopy() { DestroyWindow(window_); }
  StubbornCopy(const StubbornCopy&) = delete;
  StubbornCopy& operator=(const StubbornCopy&) = delete;

 private:
  HWND window_ = nullptr;
};

// The pages of an installer or uninstaller: one window, the button that goes on.
class Wizard {
 public:
  Wizard(const Process& process, const std::wstring& caption) : window_(process.WaitForWindow("#32770", caption)) {}
  HWND Window() const { return window_; }

  // The page has come whose button to go on reads so.
  bool WaitForPage(const std::wstring& nextButton) const {
    return WaitFor(
        [&] {
          HWND next = GetDlgItem(window_, IDOK);
          return next && IsWindowVisible(next) && IsWindowEnabled(next) && WideText(next) == nextButton;
        },
        30000);
  }
  void Click(int id) const { PostMessageA(GetDlgItem(window_, id), BM_CLICK, 0, 0); }
  void GoOn() const { Click(IDOK); }

  // On the last page: the button that ends the wizard, pressed until the process
  // ends (it takes no press while the work still runs or a message box is open).
  DWORD Finish(const Process& process, int id = IDOK) const {
    WaitFor(
        [&] {
          HWND button = GetDlgItem(window_, id);
          if (button && IsWindowEnabled(button)) Click(id);
          return !process.Running();
        },
        30000);
    return process.Wait(1000);
  }

  // A control of the wizard with this class and text (any text when empty).
  HWND Control(const char* className, const std::wstring& text) const {
    HWND found = nullptr;
    WaitFor(
        [&] {
          for (HWND child = FindWindowExA(window_, nullptr, nullptr, nullptr); child && !found;
               child = FindWindowExA(window_, child, nullptr, nullptr)) {
            found = Descendant(child, className, text);
          }
          return found != nullptr;
        },
        10000);
    return found;
  }

 private:
  static HWND Descendant(HWND window, const char* className, const std::wstring& text) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (_stricmp(name, className) == 0 && (text.empty() || WideText(window) == text)) return window;
    for (HWND child = FindWindowExA(window, nullptr, nullptr, nullptr); child;
         child = FindWindowExA(window, child, nullptr, nullptr)) {
      if (HWND found = Descendant(child, className, text)) return found;
    }
    return nullptr;
  }

  HWND window_ = nullptr;
};

std::wstring StaticTexts(HWND window) {
  std::wstring text;
  for (HWND child = FindWindowExA(window, nullptr, "Static", nullptr); child;
       child = FindWindowExA(window, child, "Static", nullptr)) {
    text += WideText(child);
  }
  return text;
}

// The lines of another process's list view (the details of a wizard's progress
// page): its item texts live in that process, so they are read through its memory.
std::vector<std::wstring> ListViewLines(HWND list) {
  std::vector<std::wstring> lines;
  DWORD pid = 0;
  GetWindowThreadProcessId(list, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return lines;
  constexpr int kChars = 1024;
  char* remote = static_cast<char*>(
      VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
  DWORD_PTR count = 0;
  SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count);
  for (DWORD_PTR i = 0; remote && i < count; ++i) {
    LVITEMW item = {};
    item.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(LVITEMW));
    item.cchTextMax = kChars;
    wchar_t text[kChars] = {};
    DWORD_PTR length = 0;
    if (WriteProcessMemory(process, remote, &item, sizeof item, nullptr) &&
        SendMessageTimeoutW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 2000,
                            &length) &&
        ReadProcessMemory(process, item.pszText, text, sizeof text - sizeof(wchar_t), nullptr)) {
      lines.push_back(text);
    }
  }
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return lines;
}

// Every text a wizard shows now: its caption, its controls' texts (the pages are
// child dialogs) and the lines of its details.
std::vector<std::wstring> WizardTexts(HWND wizard) {
  std::vector<std::wstring> texts{WideText(wizard)};
  struct Walk {
    static void Into(HWND window, std::vector<std::wstring>& texts) {
      for (HWND child = FindWindowExA(window, nullptr, nullptr, nullptr); child;
           child = FindWindowExA(window, child, nullptr, nullptr)) {
        char name[64] = {};
        GetClassNameA(child, name, sizeof name);
        if (_stricmp(name, WC_LISTVIEWA) == 0) {
          for (const std::wstring& line : ListViewLines(child)) texts.push_back(line);
        } else if (IsWindowVisible(child)) {
          texts.push_back(WideText(child));
        }
        Into(child, texts);
      }
    }
  };
  Walk::Into(wizard, texts);
  return texts;
}

// A text that speaks of installing: "install..." anywhere but in "disinstall..."
// (or in the uninstaller's file name, Uninstall.exe).
bool SpeaksOfInstalling(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  auto after = [&](std::size_t at, const wchar_t* prefix) {
    const std::size_t length = std::wcslen(prefix);
    return at >= length && text.compare(at - length, length, prefix) == 0;
  };
  for (std::size_t at = text.find(L"install"); at != std::wstring::npos; at = text.find(L"install", at + 1)) {
    if (!after(at, L"dis") && !after(at, L"un")) return true;
  }
  return false;
}

// A message box of the process (not its wizard), with its text; answered with OK.
std::wstring TakeMessageBox(const Process& process, const std::wstring& caption, HWND wizard = nullptr) {
  HWND box = nullptr;
  std::wstring text;
  WaitFor(
      [&] {
        for (HWND window : TopLevelWindows(process.Pid(), "#32770", caption)) {
          if (window == wizard) continue;
          box = window;
          text = StaticTexts(window);
        }
        return !text.empty();
      },
      20000);
  if (box) PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  return text;
}

bool IsChecked(HWND box) {
  DWORD_PTR state = 0;
  SendMessageTimeoutA(box, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state);
  return state == BST_CHECKED;
}

bool ReadShortcutTarget(const std::string& link, std::string& target) {
  CoInitialize(nullptr);
  IShellLinkA* shellLink = nullptr;
  bool ok = false;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(&shellLink)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      std::wstring wide(link.begin(), link.end());
      char path[MAX_PATH] = {};
      ok = SUCCEEDED(file->Load(wide.c_str(), STGM_READ)) &&
           SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, 0));
      target = path;
      file->Release();
    }
    shellLink->Release();
  }
  CoUninitialize();
  return ok;
}

// The program's version as its VERSIONINFO carries it.
bool ReadProductVersion(const std::string& exe, std::string& text, VS_FIXEDFILEINFO& fixed) {
  DWORD ignored = 0;
  std::vector<char> data(GetFileVersionInfoSizeA(exe.c_str(), &ignored));
  if (data.empty() || !GetFileVersionInfoA(exe.c_str(), 0, static_cast<DWORD>(data.size()), data.data())) return false;
  void* value = nullptr;
  UINT size = 0;
  if (!VerQueryValueA(data.data(), "\\", &value, &size) || size < sizeof fixed) return false;
  fixed = *static_cast<VS_FIXEDFILEINFO*>(value);
  if (!VerQueryValueA(data.data(), "\\StringFileInfo\\041004E4\\ProductVersion", &value, &size)) return false;
  text = static_cast<const char*>(value);
  return true;
}

// The manifest an executable carries: what Windows reads before it starts it.
std::string Manifest(const std::string& exe) {
  HMODULE module = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return "";
  std::string text;
  if (HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
    text.assign(static_cast<const char*>(LockResource(LoadResource(module, info))), SizeofResource(module, info));
  }
  FreeLibrary(module);
  return text;
}

class Setup : public ::testing::Test {
 protected:
  // Each case starts from a user who has never installed the program.
  void SetUp() override {
    ASSERT_TRUE(Exists(SetupPath())) << SetupPath();
    EndRunningCopies();
    if (Exists(Uninstaller())) {
      RunUninstaller("/S");
      // Its copy may not have been seen yet: it is over once it has removed itself.
      WaitFor([] { return !Exists(Uninstaller()); }, 30000);
    }
    // Gone only when the uninstaller ran to its end.
    HKEY entry = nullptr;
    const bool entryLeft = RegOpenKeyExA(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_READ, &entry) == ERROR_SUCCESS;
    if (entry) RegCloseKey(entry);
    DeleteFileA(InstalledExe().c_str());
    RemoveDirectoryA(InstallDir().c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, kUninstallKey);
    DeleteSettingsKey();
    ASSERT_FALSE(Exists(InstallDir())) << "left: " << Listing(InstallDir()) << "; running: " << Processes()
                                  << (entryLeft ? "; the uninstall entry was left too" : "; the uninstall entry was gone");
  }
  void TearDown() override { EndRunningCopies(); }

  // What a failed clean-up left, for its message.
  static std::string Listing(const std::string& folder) {
    std::string names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      names += std::string(found.cFileName) + " ";
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
  }
  static std::string Processes() {
    std::string names;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
      names += std::string(entry.szExeFile) + " ";
    }
    CloseHandle(snapshot);
    return names + (SetupRunning() ? "(a setup holds its mutex)" : "");
  }

  static void InstallSilently() {
    ASSERT_EQ(RunSetup("/S"), 0u);
    ASSERT_TRUE(Exists(InstalledExe()));
  }
};

TEST_F(Setup, SilentInstallPutsTheFilesTheShortcutTheRunValueAndTheUninstallEntry) {
  ASSERT_EQ(RunSetup("/S"), 0u);

  EXPECT_TRUE(Exists(InstalledExe()));
  EXPECT_TRUE(Exists(Uninstaller()));
  std::string target;
  EXPECT_TRUE(ReadShortcutTarget(Shortcut(), target)) << Shortcut();
  EXPECT_TRUE(Same(target, InstalledExe())) << target;

  std::string run;
  EXPECT_TRUE(ReadString(kRunKey, "Fotoscatto", run));
  EXPECT_EQ(run, Quoted(InstalledExe())) << "the program alone, no arguments";

  std::string version;
  VS_FIXEDFILEINFO fixed = {};
  ASSERT_TRUE(ReadProductVersion(InstalledExe(), version, fixed));
  EXPECT_EQ(version, FOTOSCATTO_VERSION) << "the program's VERSIONINFO is the project's version";
  struct Text {
    const char* value;
    std::string expected;
  } texts[] = {
      {"DisplayName", "Fotoscatto"},
      {"DisplayVersion", version},
      {"Publisher", "Dravonel"},
      {"DisplayIcon", InstalledExe() + ",0"},
      {"InstallLocation", InstallDir()},
      {"UninstallString", Quoted(Uninstaller())},
      {"QuietUninstallString", Quoted(Uninstaller()) + " /S"},
  };
  for (const Text& t : texts) {
    std::string value;
    EXPECT_TRUE(ReadString(kUninstallKey, t.value, value)) << t.value;
    EXPECT_TRUE(Same(value, t.expected)) << t.value << ": " << value;
  }
  DWORD major = 0, minor = 0, size = 0;
  EXPECT_TRUE(ReadDword(kUninstallKey, "VersionMajor", major));
  EXPECT_TRUE(ReadDword(kUninstallKey, "VersionMinor", minor));
  EXPECT_EQ(major, HIWORD(fixed.dwProductVersionMS));
  EXPECT_EQ(minor, LOWORD(fixed.dwProductVersionMS));
  EXPECT_EQ(ExtractIconExA(InstalledExe().c_str(), -1, nullptr, nullptr, 0), 1u) << "the icon DisplayIcon names";

  EXPECT_TRUE(ReadDword(kUninstallKey, "EstimatedSize", size));
  const long long bytes = FileSize(InstalledExe()) + FileSize(Uninstaller());
  EXPECT_GE(size, bytes / 1024) << "kilobytes of what was installed";
  EXPECT_LE(size, bytes / 1024 + 1);

  EXPECT_TRUE(RunningCopies().empty()) << "a silent first install starts nothing";
}

// Wine grants what Windows would ask an administrator for, so the manifest is the proof.
TEST_F(Setup, TheInstallerAndItsUninstallerAskForNoElevation) {
  InstallSilently();
  for (const std::string& exe : {SetupPath(), Uninstaller()}) {
    const std::string manifest = Manifest(exe);
    EXPECT_NE(manifest.find("requestedExecutionLevel level=\"asInvoker\""), std::string::npos) << exe << manifest;
  }
}

TEST_F(Setup, TheProgramStartsAsAtLoginAndShowsItsIcon) {
  InstallSilently();
  std::string run;
  ASSERT_TRUE(ReadString(kRunKey, "Fotoscatto", run));
  ASSERT_EQ(run, Quoted(InstalledExe()));

  Program program(ProgramOptions().Path(InstalledExe()));
  EXPECT_TRUE(program.Running());
  EXPECT_TRUE(program.IconPresent());
  EXPECT_EQ(program.FindWindowOf("TfrOpzioni"), nullptr) << "without \"start\" no options dialog";
  program.PostClose();
  DWORD code = 1;
  EXPECT_TRUE(program.WaitForExit(10000, &code));
  EXPECT_EQ(code, 0u);
}

TEST_F(Setup, SilentInstallOverARunningCopyEndsItWithItsCloseMessageAndStartsTheNewOne) {
  if (!TraceAvailable()) GTEST_SKIP() << "needs Wine's trace of the program";
  InstallSilently();
  StoreDestination(3);
  MarkFile(InstalledExe());
  Program old(ProgramOptions().Trace("+systray").Path(InstalledExe()));
  ASSERT_TRUE(old.IconPresent());

  ASSERT_EQ(RunSetup("/S"), 0u);

  DWORD code = 1;
  ASSERT_TRUE(old.WaitForExit(1000, &code)) << "the installer waits for the old copy to exit";
  EXPECT_EQ(code, 0u);
  EXPECT_GE(TracedIconRemovals(old.Trace()), 1) << "the old copy removed its own icon, as on the close message";
  EXPECT_FALSE(Marked(InstalledExe())) << "the files were replaced";

  std::vector<Copy> copies;
  ASSERT_TRUE(WaitFor([&] { return (copies = RunningCopies()).size() == 1; }, 20000)) << "the new copy runs";
  EXPECT_NE(copies[0].pid, old.Pid());
  EXPECT_TRUE(Same(Process::Open(copies[0].pid).ImagePath(), InstalledExe()));
  EXPECT_TRUE(WaitFor([&] { return IconPresent(copies[0].mainWindow); }));

  DWORD type = 0;
  std::vector<std::uint8_t> data;
  ASSERT_TRUE(ReadStoredValue(type, data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(data, (std::vector<std::uint8_t>{3, 0, 0, 0})) << "the stored destination is kept";
}

TEST_F(Setup, SilentUninstallEndsTheRunningCopyAndLeavesOnlyTheStoredDestination) {
  if (!TraceAvailable()) GTEST_SKIP() << "needs Wine's trace of the program";
  InstallSilently();
  StoreDestination(1);
  Program program(ProgramOptions().Trace("+systray").Path(InstalledExe()));
  ASSERT_TRUE(program.IconPresent());

  EXPECT_EQ(RunUninstaller("/S"), 0u);

  DWORD code = 1;
  ASSERT_TRUE(program.WaitForExit(1000, &code)) << "the uninstaller waits for the copy to exit";
  EXPECT_EQ(code, 0u);
  EXPECT_GE(TracedIconRemovals(program.Trace()), 1) << "the copy removed its own icon, as on the close message";
  EXPECT_TRUE(RunningCopies().empty());

  EXPECT_FALSE(Exists(InstallDir()));
  EXPECT_FALSE(Exists(Shortcut()));
  std::string run;
  EXPECT_FALSE(ReadString(kRunKey, "Fotoscatto", run));
  EXPECT_FALSE(KeyExists(kUninstallKey));
  DWORD type = 0;
  std::vector<std::uint8_t> data;
  ASSERT_TRUE(ReadStoredValue(type, data)) << "a silent uninstall keeps the stored destination";
  EXPECT_EQ(data, (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

TEST_F(Setup, UninstallRemovesTheStoredSettingsOnlyWhenTheUserTicksTheBox) {
  for (bool tick : {false, true}) {
    InstallSilently();
    StoreDestination(2);

    Process copy = StartUninstaller("");
    ASSERT_TRUE(copy) << tick;
    Wizard wizard(copy, L"Disinstallazione di Fotoscatto");
    ASSERT_TRUE(wizard.Window()) << tick;
    ASSERT_TRUE(wizard.WaitForPage(L"&Disinstalla")) << tick;
    HWND box = wizard.Control("Button", L"Rimuovi anche le impostazioni");
    ASSERT_TRUE(box) << tick;
    EXPECT_FALSE(IsChecked(box)) << "the settings stay unless the user asks";
    if (tick) {
      PostMessageA(box, BM_CLICK, 0, 0);
      EXPECT_TRUE(WaitFor([&] { return IsChecked(box); })) << tick;
    }
    wizard.GoOn();
    ASSERT_TRUE(wizard.WaitForPage(L"&Fine")) << tick;
    EXPECT_EQ(wizard.Finish(copy), 0u) << tick;

    EXPECT_FALSE(Exists(InstallDir())) << tick;
    EXPECT_FALSE(KeyExists(kUninstallKey)) << tick;
    EXPECT_EQ(KeyExists(kSettingsKey), !tick) << tick;
  }
}

// Fault caught: the uninstaller's progress page and its details saying
// "Installazione completata" (NSIS's text for both) when it has uninstalled.
TEST_F(Setup, EveryPageOfTheUninstallerSpeaksOfUninstalling) {
  InstallSilently();
  Process copy = StartUninstaller("");
  ASSERT_TRUE(copy);
  Wizard wizard(copy, L"Disinstallazione di Fotoscatto");
  ASSERT_TRUE(wizard.Window());
  ASSERT_TRUE(wizard.WaitForPage(L"&Disinstalla"));
  std::vector<std::wstring> shown = WizardTexts(wizard.Window());
  wizard.GoOn();
  // The header changes last, once the work and its closing line are done.
  HWND header = GetDlgItem(wizard.Window(), kHeaderTitle);
  ASSERT_TRUE(header);
  EXPECT_TRUE(WaitFor([&] { return WideText(header) == L"Disinstallazione completata"; }, 30000));
  HWND details = wizard.Control(WC_LISTVIEWA, L"");
  ASSERT_TRUE(details);
  const std::vector<std::wstring> lines = ListViewLines(details);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), L"Disinstallazione completata") << "the details' last line";
  HWND page = FindWindowExA(wizard.Window(), nullptr, "#32770", nullptr);
  EXPECT_EQ(WideText(GetDlgItem(page, kProgressText)), L"Disinstallazione completata") << "the progress page's text";
  for (const std::wstring& text : WizardTexts(wizard.Window())) shown.push_back(text);
  for (const std::wstring& text : shown) {
    EXPECT_FALSE(SpeaksOfInstalling(text)) << std::string(text.begin(), text.end());
  }
  EXPECT_EQ(wizard.Finish(copy), 0u);
  EXPECT_FALSE(Exists(InstallDir()));
}

// The display scale of the programs started from now on; 0 for the default.
void SetLogPixels(DWORD dpi) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return;
  if (dpi)
    RegSetValueExA(key, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
  else
    RegDeleteValueA(key, "LogPixels");
  RegCloseKey(key);
}

// The columns of a button's face that hold text: dark pixels inside its border.
std::pair<int, int> InkColumns(const e2e::Image& face) {
  int first = -1;
  int last = -1;
  for (int x = 0; x < face.width; ++x)
    for (int y = 3; y < face.height - 3; ++y) {
      const std::uint32_t pixel = face.At(x, y);
      const int luminance = (((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff)) / 3;
      if (luminance < 96 && x > 0 && x < face.width - 1) {
        if (first < 0) first = x;
        last = x;
      }
    }
  return {first, last};
}

// Fault caught: the progress page's details button sized for a shorter text than
// "Visualizza dettagli", which then showed as "isualizza dettagli".
TEST_F(Setup, TheUninstallersDetailsButtonShowsItsWholeText) {
  for (DWORD dpi : {96, 144}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    SetLogPixels(dpi);
    InstallSilently();
    Process copy = StartUninstaller("");
    ASSERT_TRUE(copy);
    Wizard wizard(copy, L"Disinstallazione di Fotoscatto");
    ASSERT_TRUE(wizard.WaitForPage(L"&Disinstalla"));
    wizard.GoOn();
    ASSERT_TRUE(wizard.WaitForPage(L"&Fine"));
    HWND button = wizard.Control("Button", L"Visualizza &dettagli");
    ASSERT_TRUE(button) << "the button's text, read from the window";
    ASSERT_TRUE(IsWindowVisible(button));
    RECT rect{};
    GetWindowRect(button, &rect);
    std::pair<int, int> ink{-1, -1};
    e2e::Image face;
    // Painted once the page has come: the text is there when its columns are.
    WaitFor(
        [&] {
          face = e2e::CaptureScreen(rect);
          ink = InkColumns(face);
          return ink.first >= 0 && ink.second - ink.first > 40;
        },
        5000);
    ASSERT_GE(ink.first, 0) << "no text on the button";
    // A clear column or two between the border and the text on either side: a
    // text cut at an edge, or a letter lost there, leaves none.
    EXPECT_GE(ink.first, 3) << "the text's first column, in a button " << face.width << " px wide";
    EXPECT_LE(ink.second, face.width - 4) << "the text's last column, in a button " << face.width << " px wide";
    EXPECT_EQ(wizard.Finish(copy), 0u);
    ASSERT_TRUE(WaitFor([] { return !SetupRunning(); }, 30000));
  }
  SetLogPixels(0);
}

// The finish page offers the program with its options; where the installer has
// already started the new copy in place of a running one, it offers no second one.
TEST_F(Setup, TheWizardInstallsAndItsFinishPageOffersToStartTheProgramWithItsOptions) {
  for (bool overRunningCopy : {false, true}) {
    std::unique_ptr<Program> old;
    if (overRunningCopy) {
      InstallSilently();
      old = std::make_unique<Program>(ProgramOptions().Path(InstalledExe()));
    }
    Process setup = Process::Start(Quoted(SetupPath()));
    Wizard wizard(setup, L"Installazione di Fotoscatto");
    ASSERT_TRUE(wizard.Window());
    ASSERT_TRUE(wizard.WaitForPage(L"&Avanti >"));
    wizard.GoOn();
    ASSERT_TRUE(wizard.WaitForPage(L"Ins&talla"));
    const std::string dir = InstallDir();
    // Taken from the uninstall entry on a second install, it ends in a backslash.
    std::wstring offered = WideText(wizard.Control("Edit", L""));
    if (!offered.empty() && offered.back() == L'\\') offered.pop_back();
    EXPECT_EQ(offered, std::wstring(dir.begin(), dir.end()));
    wizard.GoOn();
    ASSERT_TRUE(wizard.WaitForPage(L"&Chiudi")) << overRunningCopy;
    HWND run = wizard.Control("Button", L"Avvia Fotoscatto e mostra le opzioni");
    ASSERT_TRUE(run);
    EXPECT_EQ(IsWindowVisible(run) != FALSE, !overRunningCopy);
    EXPECT_EQ(IsChecked(run), !overRunningCopy);
    EXPECT_EQ(wizard.Finish(setup), 0u);

    std::vector<Copy> copies;
    ASSERT_TRUE(WaitFor([&] { return (copies = RunningCopies()).size() == 1; }, 20000)) << overRunningCopy;
    Process program = Process::Open(copies[0].pid);
    EXPECT_TRUE(Same(program.ImagePath(), InstalledExe()));
    if (overRunningCopy) {
      EXPECT_FALSE(old->Running());
      EXPECT_NE(copies[0].pid, old->Pid());
      EXPECT_FALSE(program.WaitForWindow("TfrOpzioni", L"Opzioni Fotoscatto", 3000)) << "started as at login";
    } else {
      EXPECT_TRUE(program.WaitForWindow("TfrOpzioni", L"Opzioni Fotoscatto")) << "started with \"start\"";
    }
    EndRunningCopies();
  }
}

TEST_F(Setup, ACopyThatDoesNotEndStopsTheInstallerAndTheUninstallerWithNothingChanged) {
  InstallSilently();
  MarkFile(InstalledExe());
  ASSERT_TRUE(Marked(InstalledExe()));
  StubbornCopy stubborn;

  struct Case {
    const char* what;
    bool uninstall;
  } cases[] = {{"silent install", false}, {"silent uninstall", true}};
  for (const Case& c : cases) {
    const DWORD code = c.uninstall ? StartUninstaller("/S").Wait(60000) : RunSetup("/S");
    EXPECT_EQ(code, kAborted) << c.what;
    EXPECT_TRUE(Marked(InstalledExe())) << c.what << ": the old copy is whole";
    EXPECT_TRUE(Exists(Uninstaller())) << c.what;
    EXPECT_TRUE(Exists(Shortcut())) << c.what;
    EXPECT_TRUE(KeyExists(kUninstallKey)) << c.what;
    std::string run;
    EXPECT_TRUE(ReadString(kRunKey, "Fotoscatto", run)) << c.what;
  }

  // Shown to the user: the wizard says why and stops.
  Process setup = Process::Start(Quoted(SetupPath()));
  Wizard wizard(setup, L"Installazione di Fotoscatto");
  ASSERT_TRUE(wizard.WaitForPage(L"&Avanti >"));
  wizard.GoOn();
  ASSERT_TRUE(wizard.WaitForPage(L"Ins&talla"));
  wizard.GoOn();
  const std::wstring text = TakeMessageBox(setup, L"Installazione di Fotoscatto", wizard.Window());
  EXPECT_NE(text.find(L"Fotoscatto è in esecuzione e non si è chiuso entro 5 secondi."), std::wstring::npos);
  EXPECT_NE(text.find(L"L'installazione non ha modificato nulla."), std::wstring::npos);
  EXPECT_TRUE(wizard.Control("Static", L"Installazione interrotta"));
  EXPECT_NE(wizard.Finish(setup, IDCANCEL), STILL_ACTIVE);
  EXPECT_TRUE(Marked(InstalledExe()));
}

TEST_F(Setup, ASecondInstallerRefusesToRunWhileTheFirstIsOpen) {
  Process first = Process::Start(Quoted(SetupPath()));
  Wizard wizard(first, L"Installazione di Fotoscatto");
  ASSERT_TRUE(wizard.WaitForPage(L"&Avanti >"));

  EXPECT_EQ(RunSetup("/S"), kAborted);
  EXPECT_FALSE(Exists(InstalledExe())) << "the silent second one installed nothing";

  Process second = Process::Start(Quoted(SetupPath()));
  EXPECT_EQ(TakeMessageBox(second, L"Installazione di Fotoscatto"),
            L"È già in corso un'installazione o una disinstallazione di Fotoscatto.\r\nAttendi che finisca.");
  EXPECT_EQ(second.Wait(), kAborted);

  EXPECT_NE(wizard.Finish(first, IDCANCEL), STILL_ACTIVE);
  EXPECT_FALSE(Exists(InstalledExe()));
}

// Windows 10 from build 17763 and Windows 11 have the switch that gives the Print
// Screen key to the Snipping Tool. Wine 8 knows no Windows 11: "win10" is build
// 18362, its latest, and Windows 7 its default.
class PrintKeySetup : public Setup {
 protected:
  void SetUp() override {
    SetWineVersion("win10");
    SetSnippingSwitch(-1);
    Setup::SetUp();
  }
  void TearDown() override {
    Setup::TearDown();
    SetSnippingSwitch(-1);
    SetWineVersion("");
  }
  static std::string Recorded() {
    std::string found;
    return ReadString(kUninstallKey, "PrintScreenKeyForSnippingFound", found) ? found : "(no record)";
  }
};

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

const char* FoundText(long value) { return value < 0 ? "none" : value == 0 ? "0" : "1"; }

TEST_F(PrintKeySetup, InstallTurnsTheSwitchOffUnlessToldNotToAndUninstallPutsBackWhatItFound) {
  for (long found : {1L, 0L, -1L}) {
    for (bool leave : {false, true}) {
      SCOPED_TRACE(std::string("found ") + FoundText(found) + (leave ? ", /LEAVEPRINTKEY" : ", the default"));
      SetSnippingSwitch(found);
      ASSERT_EQ(RunSetup(leave ? "/S /LEAVEPRINTKEY" : "/S"), 0u);
      EXPECT_EQ(ReadSnippingSwitch(), leave ? found : 0L);
      EXPECT_EQ(Recorded(), leave ? "(no record)" : FoundText(found));
      ASSERT_EQ(RunUninstaller("/S"), 0u);
      ASSERT_TRUE(WaitFor([] { return !Exists(Uninstaller()); }, 30000));
      EXPECT_EQ(ReadSnippingSwitch(), found);
      EXPECT_FALSE(KeyExists(kUninstallKey));
    }
  }
}

TEST_F(PrintKeySetup, UninstallLeavesASwitchThatWasChangedSinceTheInstall) {
  struct Case {
    long found, changedTo;
  } cases[] = {{1, -1}, {-1, 1}, {0, 1}, {1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("found ") + FoundText(c.found) + ", then " + std::to_string(c.changedTo));
    SetSnippingSwitch(c.found);
    ASSERT_EQ(RunSetup("/S"), 0u);
    ASSERT_EQ(ReadSnippingSwitch(), 0L);
    SetSnippingSwitch(c.changedTo);
    ASSERT_EQ(RunUninstaller("/S"), 0u);
    ASSERT_TRUE(WaitFor([] { return !Exists(Uninstaller()); }, 30000));
    EXPECT_EQ(ReadSnippingSwitch(), c.changedTo);
  }
}

// The uninstaller's details name the switch when they put it back, and only then.
TEST_F(PrintKeySetup, TheUninstallersDetailsSayWhenTheSwitchWasPutBack) {
  const std::wstring restored = L"Ripristino impostazione di Windows: tasto Stamp come prima dell'installazione";
  struct Case {
    long found, changedTo;
    bool putBack;
  } cases[] = {{1, 0, true}, {-1, 0, true}, {0, 0, false}, {1, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("found ") + FoundText(c.found) + ", at uninstall " + std::to_string(c.changedTo));
    SetSnippingSwitch(c.found);
    ASSERT_EQ(RunSetup("/S"), 0u);
    SetSnippingSwitch(c.changedTo);
    Process copy = StartUninstaller("");
    ASSERT_TRUE(copy);
    Wizard wizard(copy, L"Disinstallazione di Fotoscatto");
    ASSERT_TRUE(wizard.WaitForPage(L"&Disinstalla"));
    wizard.GoOn();
    // The header changes last, once the work and its closing line are done.
    HWND header = GetDlgItem(wizard.Window(), kHeaderTitle);
    ASSERT_TRUE(header);
    ASSERT_TRUE(WaitFor([&] { return WideText(header) == L"Disinstallazione completata"; }, 30000));
    HWND details = wizard.Control(WC_LISTVIEWA, L"");
    ASSERT_TRUE(details);
    const std::vector<std::wstring> lines = ListViewLines(details);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), restored), c.putBack ? 1 : 0);
    EXPECT_EQ(lines.back(), L"Disinstallazione completata");
    EXPECT_EQ(wizard.Finish(copy), 0u);
    ASSERT_TRUE(WaitFor([] { return !SetupRunning(); }, 30000));
    EXPECT_EQ(ReadSnippingSwitch(), c.putBack ? c.found : c.changedTo);
  }
}

TEST_F(PrintKeySetup, AReinstallKeepsTheFirstRecordNotItsOwnZero) {
  SetSnippingSwitch(1);
  ASSERT_EQ(RunSetup("/S"), 0u);
  ASSERT_EQ(ReadSnippingSwitch(), 0L);
  ASSERT_EQ(RunSetup("/S"), 0u);
  EXPECT_EQ(Recorded(), "1");
  ASSERT_EQ(RunSetup("/S /LEAVEPRINTKEY"), 0u);
  EXPECT_EQ(Recorded(), "1");
  ASSERT_EQ(RunUninstaller("/S"), 0u);
  ASSERT_TRUE(WaitFor([] { return !Exists(Uninstaller()); }, 30000));
  EXPECT_EQ(ReadSnippingSwitch(), 1L) << "what was there before the first install";
}

TEST_F(PrintKeySetup, TheWizardOffersTheKeyCheckedBeforeTheFolderAndItsFinishPageNamesTheNextSignIn) {
  for (bool untick : {false, true}) {
    SCOPED_TRACE(untick ? "unticked" : "left ticked");
    SetSnippingSwitch(1);
    Process setup = Process::Start(Quoted(SetupPath()));
    Wizard wizard(setup, L"Installazione di Fotoscatto");
    ASSERT_TRUE(wizard.Window());
    ASSERT_TRUE(wizard.WaitForPage(L"&Avanti >"));
    wizard.GoOn();
    // Wine's Windows 10 (build 18362): there the switch opens "Cattura e annota".
    HWND box = wizard.Control("Button", L"Usa il tasto Stamp per Fotoscatto invece che per Cattura e annota");
    ASSERT_TRUE(box) << "the option's page comes after the welcome, naming Windows 10's tool";
    EXPECT_TRUE(IsChecked(box)) << "on by default";
    const std::wstring offer = StaticTexts(GetParent(box));
    EXPECT_NE(offer.find(L"Impostazioni > Accessibilit\u00E0 > Tastiera"), std::wstring::npos);
    EXPECT_NE(offer.find(L"Stamp pu\u00F2 aprire Cattura e annota;"), std::wstring::npos) << Narrow(offer);
    EXPECT_EQ(offer.find(L"Strumento di cattura"), std::wstring::npos) << Narrow(offer);
    if (untick) PostMessageA(box, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return IsChecked(box) == !untick; }, 5000));
    wizard.GoOn();
    ASSERT_TRUE(wizard.WaitForPage(L"Ins&talla"));
    wizard.GoOn();
    ASSERT_TRUE(wizard.WaitForPage(L"&Chiudi"));
    HWND page = GetParent(wizard.Control("Button", L"Avvia Fotoscatto e mostra le opzioni"));
    const std::wstring finish = StaticTexts(page);
    EXPECT_EQ(finish.find(L"prossimo accesso") != std::wstring::npos, !untick) << Narrow(finish);
    HWND run = wizard.Control("Button", L"Avvia Fotoscatto e mostra le opzioni");
    if (IsChecked(run)) PostMessageA(run, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsChecked(run); }, 5000));
    EXPECT_EQ(wizard.Finish(setup), 0u);
    EXPECT_EQ(ReadSnippingSwitch(), untick ? 1L : 0L);
    ASSERT_EQ(RunUninstaller("/S"), 0u);
    ASSERT_TRUE(WaitFor([] { return !Exists(Uninstaller()); }, 30000));
    EXPECT_EQ(ReadSnippingSwitch(), 1L);
  }
}

// Before Windows 10 1809 there is no such switch: no page, and nothing is written.
TEST_F(Setup, UnderWindows7TheKeyOptionIsHiddenAndTheSwitchUntouched) {
  SetWineVersion("");
  SetSnippingSwitch(1);
  ASSERT_EQ(RunSetup("/S"), 0u);
  EXPECT_EQ(ReadSnippingSwitch(), 1L);
  std::string found;
  EXPECT_FALSE(ReadString(kUninstallKey, "PrintScreenKeyForSnippingFound", found)) << found;
  ASSERT_EQ(RunUninstaller("/S"), 0u);
  ASSERT_TRUE(WaitFor([] { return !Exists(Uninstaller()); }, 30000));
  EXPECT_EQ(ReadSnippingSwitch(), 1L);

  Process setup = Process::Start(Quoted(SetupPath()));
  Wizard wizard(setup, L"Installazione di Fotoscatto");
  ASSERT_TRUE(wizard.WaitForPage(L"&Avanti >"));
  wizard.GoOn();
  ASSERT_TRUE(wizard.WaitForPage(L"Ins&talla")) << "the folder page follows the welcome at once";
  wizard.GoOn();
  ASSERT_TRUE(wizard.WaitForPage(L"&Chiudi"));
  HWND run = wizard.Control("Button", L"Avvia Fotoscatto e mostra le opzioni");
  const std::wstring finish = StaticTexts(GetParent(run));
  EXPECT_EQ(finish.find(L"Stamp"), std::wstring::npos) << "nothing was changed to tell of";
  if (IsChecked(run)) PostMessageA(run, BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsChecked(run); }, 5000));
  EXPECT_EQ(wizard.Finish(setup), 0u);
  EXPECT_EQ(ReadSnippingSwitch(), 1L);
  SetSnippingSwitch(-1);
}

struct TitleSearch {
  DWORD pid;
  std::string titles;
};

BOOL CALLBACK CollectTitle(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<TitleSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->pid && IsWindowVisible(window)) {
    char title[256] = {};
    GetWindowTextA(window, title, sizeof title);
    search->titles += std::string("[") + title + "] ";
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      GetWindowTextA(child, title, sizeof title);
      search->titles += std::string(title) + "; ";
    }
  }
  return TRUE;
}

// What a setup that does not end shows, for the failure's message.
std::string WindowTitlesOf(DWORD pid) {
  TitleSearch search{pid, ""};
  EnumWindows(CollectTitle, reinterpret_cast<LPARAM>(&search));
  return search.titles;
}

// The setup and its uninstaller beside DLLs named as those they load, as a
// setup downloaded into a folder where a web page saved such files: a DLL that
// records its own loading (tests/e2e/recording_dll.cpp) under every name their
// loader trace (+loaddll) shows in a first run.
class PlantedDllsSetup : public Setup {
 protected:
  static std::string StderrLog() { return Env("FOTOSCATTO_STDERR_LOG"); }
  static long long LogSize() { return FileSize(StderrLog()); }
  // The names of what was loaded since the log had this size, by any process.
  static std::set<std::string> LoadedSince(long long start) {
    std::set<std::string> names;
    HANDLE file = CreateFileA(StderrLog().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return names;
    LARGE_INTEGER at = {};
    at.QuadPart = start;
    SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    std::string text;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read) text.append(buffer, read);
    CloseHandle(file);
    for (std::size_t pos = text.find("Loaded L\""); pos != std::string::npos; pos = text.find("Loaded L\"", pos + 1)) {
      const std::size_t end = text.find('"', pos + 9);
      if (end == std::string::npos) break;
      std::string path = text.substr(pos + 9, end - pos - 9);
      std::string name = path.substr(path.find_last_of('\\') + 1);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const std::size_t dot = name.rfind('.');
      if (dot != std::string::npos && (name.substr(dot) == ".dll" || name.substr(dot) == ".drv")) names.insert(name);
    }
    return names;
  }
  static DWORD RunTraced(const std::string& commandLine) {
    SetEnvironmentVariableA("WINEDEBUG", "+loaddll");
    Process process = Process::Start(commandLine);
    SetEnvironmentVariableA("WINEDEBUG", "-all");
    return process.Wait(120000);
  }
  void Plant(const std::string& folder, const std::set<std::string>& names) {
    const std::string recording = Env("FOTOSCATTO_RECORDING_DLL");
    ASSERT_FALSE(recording.empty());
    CreateDirectoryA(folder.c_str(), nullptr);
    for (const std::string& name : names) {
      ASSERT_TRUE(CopyFileA(recording.c_str(), (folder + "\\" + name).c_str(), FALSE)) << name;
      planted_.push_back(folder + "\\" + name);
    }
  }
  // The planted DLLs that recorded a loading, with the program that loaded each.
  std::string Recorded() const {
    std::string found;
    for (const std::string& dll : planted_) {
      if (Exists(dll + ".loaded")) found += dll + " (by " + ReadText(dll + ".loaded") + ") ";
    }
    return found;
  }
  static std::string ReadText(const std::string& path) {
    std::string text;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return text;
    char buffer[1024];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read) text.append(buffer, read);
    CloseHandle(file);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }
  void TearDown() override {
    for (const std::string& dll : planted_) {
      DeleteFileA(dll.c_str());
      DeleteFileA((dll + ".loaded").c_str());
    }
    Setup::TearDown();
  }
  std::vector<std::string> planted_;
};

// Catches a setup or uninstaller that takes a DLL from its own folder, itself or
// through the plug-ins it unpacks (System, nsDialogs).
TEST_F(PlantedDllsSetup, NoneBesideTheSetupSilentOrThroughTheWizardNorBesideTheUninstallerIsLoaded) {
  ASSERT_FALSE(StderrLog().empty()) << "needs Wine's trace";
  long long start = LogSize();
  ASSERT_EQ(RunTraced(Quoted(SetupPath()) + " /S"), 0u);
  std::set<std::string> names = LoadedSince(start);
  start = LogSize();
  SetEnvironmentVariableA("WINEDEBUG", "+loaddll");
  RunUninstaller("/S");
  SetEnvironmentVariableA("WINEDEBUG", "-all");
  for (const std::string& name : LoadedSince(start)) names.insert(name);
  ASSERT_FALSE(Exists(InstalledExe()));
  ASSERT_FALSE(names.empty()) << "no loader trace";
  std::string list;
  for (const std::string& name : names) list += " " + name;
  std::printf("[ loaded ] the setup: %zu DLLs:%s\n", names.size(), list.c_str());

  // Wine 8's loader takes shcore.dll, which its shell32 imports, from the folder
  // of any program that imports shell32, before any of the program's code runs
  // (the suite PlantedDlls shows it with a least program of the same imports);
  // planted there it breaks the setup as it would any program. On Windows it is
  // a KnownDLL.
  names.erase("shcore.dll");
  // Not the user's Downloads: Wine links that to the Unix home folder.
  const std::string downloads = "C:\\Download planted";
  Plant(downloads, names);
  ASSERT_FALSE(HasFatalFailure());
  const std::string setup = downloads + SetupPath().substr(SetupPath().find_last_of("\\/"));
  ASSERT_TRUE(CopyFileA(SetupPath().c_str(), setup.c_str(), FALSE));
  planted_.push_back(setup);

  {
    Process silent = Process::Start(Quoted(setup) + " /S");
    EXPECT_EQ(silent.Wait(120000), 0u) << "silent; its windows: " << WindowTitlesOf(silent.Pid());
  }
  EXPECT_TRUE(Exists(InstalledExe()));
  EXPECT_EQ(Recorded(), "") << "silent";

  {
    Process wizardProcess = Process::Start(Quoted(setup));
    Wizard wizard(wizardProcess, L"Installazione di Fotoscatto");
    ASSERT_TRUE(wizard.Window());
    ASSERT_TRUE(wizard.WaitForPage(L"&Avanti >"));
    wizard.GoOn();
    ASSERT_TRUE(wizard.WaitForPage(L"Ins&talla"));
    wizard.GoOn();
    ASSERT_TRUE(wizard.WaitForPage(L"&Chiudi"));
    EXPECT_EQ(wizard.Finish(wizardProcess), 0u);
  }
  EndRunningCopies();
  EXPECT_EQ(Recorded(), "") << "through the wizard";

  Plant(InstallDir(), names);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(RunUninstaller("/S"), 0u);
  EXPECT_FALSE(Exists(InstalledExe())) << "uninstalled";
  EXPECT_EQ(Recorded(), "") << "beside the uninstaller";
}

TEST(PortableZip, UnpackedAnywhereItsProgramRuns) {
  ASSERT_TRUE(Exists(PortableExe())) << PortableExe();
  Program program(ProgramOptions().Path(PortableExe()));
  EXPECT_TRUE(program.Running());
  EXPECT_TRUE(program.IconPresent());
  program.PostClose();
  DWORD code = 1;
  EXPECT_TRUE(program.WaitForExit(10000, &code));
  EXPECT_EQ(code, 0u);
}

}  // namespace
