// What the program loads and from where, what happens when a DLL or one of its
// functions cannot be had, what a crash leaves, and the tray icon's picture at
// each scale. Every DLL is looked for in Wine's loader trace (+loaddll) of the
// real program; a DLL that records its own loading (recording_dll.cpp), copied
// beside the program under the name of each DLL the program loads, shows whether
// the program took it.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/driver/driver.h"
#include "tests/printer_presence.h"

using namespace e2e;

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SystemFolder() {
  char folder[MAX_PATH] = {};
  GetSystemDirectoryA(folder, MAX_PATH);
  return folder;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::string> FilesIn(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> files;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\" + pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return files;
}

// The paths the loader traced (+loaddll) since the program started; only the
// program is traced, and it starts no other program on these paths:
//   0128:trace:loaddll:build_module Loaded L"C:\\windows\\system32\\x.dll" at ...: builtin
std::vector<std::string> LoadedPaths(const std::string& trace) {
  std::vector<std::string> paths;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t begin = line.find("Loaded L\"");
    if (begin == std::string::npos) continue;
    const std::size_t end = line.find("\" at ", begin);
    if (end == std::string::npos) continue;
    std::string path;
    const std::string quoted = line.substr(begin + 9, end - begin - 9);
    for (std::size_t i = 0; i < quoted.size(); ++i) {
      if (quoted[i] == '\\' && i + 1 < quoted.size() && quoted[i + 1] == '\\') ++i;
      path += quoted[i];
    }
    paths.push_back(path);
  }
  return paths;
}

std::string PdfFolder() {
  const char* dir = std::getenv("FOTOSCATTO_PDF_DIR");
  return dir ? WindowsPath(dir) : "";
}

// The about box's small Italian web-site area, by its place in the layout.
constexpr POINT kItalianWebSite = {557 + 45, 462 + 8};

// Every path of a run that loads something: a capture to each destination (with
// the notice and its sound), the printer setup, the options dialog, the about box
// and its web-site area, and a click on the balloon of the Snipping Tool's
// switch. Each failure is reported; the run goes on to the next path.
void RunEveryPath(const Program& program, const std::string& savedFile) {
  auto capture = [&](const char* button) -> HWND {
    PressKey(VK_SNAPSHOT);
    HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto", 15000);
    EXPECT_TRUE(chooser) << "no chooser for " << button << ": " << TakeErrorBox(program, 100);
    if (chooser) ClickButton(chooser, button);
    return chooser;
  };

  PutTextOnClipboard("before");
  if (capture("&Appunti")) {
    EXPECT_TRUE(WaitForClipboardChange()) << "the clipboard";
  }

  DeleteFileA(savedFile.c_str());
  if (capture("&File")) {
    EXPECT_TRUE(AnswerSaveDialog(program, savedFile)) << "the save dialog";
    EXPECT_TRUE(WaitFor([&] { return FileExists(savedFile); })) << "the saved file";
  }

  const std::string pdfs = PdfFolder();
  ASSERT_FALSE(pdfs.empty()) << "needs the PDF printer of scripts/cups-testbed.sh";
  const std::size_t pages = FilesIn(pdfs, "*.pdf").size();
  if (capture("&Stampante")) {
    EXPECT_TRUE(WaitFor([&] { return FilesIn(pdfs, "*.pdf").size() > pages; }, 30000))
        << "the printed page, in " << pdfs << ": " << FilesIn(pdfs, "*.pdf").size() << " files";
  }
  ASSERT_TRUE(program.Settle());
  EXPECT_EQ(TakeErrorBox(program, 500), "") << "after the captures";

  ASSERT_TRUE(program.PickFromTrayMenu(2)) << "the tray menu";
  if (HWND setup = program.WaitForWindow("#32770")) {
    WaitFor([&] { return GetDlgItem(setup, IDCANCEL) != nullptr; }, 5000);
    SendMessageA(GetDlgItem(setup, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(setup) || !IsWindowVisible(setup); }, 5000));
  } else {
    ADD_FAILURE() << "no printer setup";
  }
  ASSERT_TRUE(program.Settle());

  ASSERT_TRUE(program.PickFromTrayMenu(3));
  if (HWND options = program.WaitForWindow("TfrOpzioni")) {
    ClickButton(options, "Annulla");
    EXPECT_TRUE(WaitFor([&] { return program.FindWindowOf("TfrOpzioni") == nullptr; }, 5000));
  } else {
    ADD_FAILURE() << "no options dialog";
  }

  ASSERT_TRUE(program.PickFromTrayMenu(4));
  if (HWND about = program.WaitForWindow("TAboutForm")) {
    Pump(300);
    POINT at = kItalianWebSite;
    ClientToScreen(about, &at);
    ClickMouse(MouseButton::Left, at.x, at.y);
    ASSERT_TRUE(program.Settle());
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return program.FindWindowOf("TAboutForm") == nullptr; }, 5000));
  } else {
    ADD_FAILURE() << "no about box";
  }

  program.Tray(NIN_BALLOONUSERCLICK);
  ASSERT_TRUE(program.Settle());
  EXPECT_EQ(TakeErrorBox(program, 500), "") << "at the end";
}

class PlantedDlls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_PRINTER_PRESENT();
    ASSERT_TRUE(TraceAvailable()) << "needs Wine's trace";
    StoreDestination(0);
    SetSnippingSwitch(1);  // a balloon whose click opens something
  }
  void TearDown() override { SetSnippingSwitch(-1); }
};

// Catches a DLL taken from the program's folder: the search order of the
// process, and the delay-load helper's own LoadLibrary of a bare name.
TEST_F(PlantedDlls, NoneBesideTheProgramIsLoadedAndEveryPathStillWorks) {
  const std::string system = Lower(SystemFolder()) + "\\";
  std::set<std::string> names;
  {
    Program program(ProgramOptions().Trace("+loaddll"));
    RunEveryPath(program, ScratchDir() + "\\plain-run.bmp");
    const std::vector<std::string> paths = LoadedPaths(program.Trace());
    ASSERT_FALSE(paths.empty()) << "no loader trace";
    std::string list;
    for (const std::string& path : paths) {
      const std::string name = Lower(FileNameOf(path));
      if (name == "fotoscatto.exe") continue;
      EXPECT_EQ(Lower(path).compare(0, system.size(), system), 0) << path << " is not the system's";
      if (names.insert(name).second) list += " " + name;
    }
    std::printf("[ loaded ] %zu DLLs:%s\n", names.size(), list.c_str());
    for (const char* delayed : {"winspool.drv", "comdlg32.dll", "ole32.dll", "msimg32.dll", "winmm.dll", "dwmapi.dll"}) {
      EXPECT_TRUE(names.count(delayed)) << delayed << " was never loaded: the run missed a path";
    }
  }

  const char* recording = std::getenv("FOTOSCATTO_RECORDING_DLL");
  const char* staticImports = std::getenv("FOTOSCATTO_STATIC_IMPORTS");
  ASSERT_TRUE(recording && staticImports) << "the recording DLL and the least program";
  // Each program in a folder of its own, beside a recording DLL under every name.
  auto plant = [&](const std::string& folder, const char* exe, const std::string& exeName) {
    CreateDirectoryA(folder.c_str(), nullptr);
    for (const std::string& old : FilesIn(folder, "*")) DeleteFileA((folder + "\\" + old).c_str());
    EXPECT_TRUE(CopyFileA(exe, (folder + "\\" + exeName).c_str(), FALSE));
    for (const std::string& name : names) {
      EXPECT_TRUE(CopyFileA(recording, (folder + "\\" + name).c_str(), FALSE)) << name;
    }
  };
  auto recorded = [](const std::string& folder) {
    std::set<std::string> loaded;
    for (const std::string& record : FilesIn(folder, "*.loaded")) loaded.insert(Lower(record.substr(0, record.size() - 7)));
    return loaded;
  };

  // What Wine's loader takes from the program's folder for the static imports,
  // before any of the program's code runs: the least program shows it.
  const std::string leastFolder = ScratchDir() + "\\planted-least";
  plant(leastFolder, staticImports, "least.exe");
  const std::string least = leastFolder + "\\least.exe";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  std::string command = "\"" + least + "\"";
  ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 20000), WAIT_OBJECT_0);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  const std::set<std::string> wineLoads = recorded(leastFolder);
  std::string wineList;
  for (const std::string& name : wineLoads) wineList += " " + name;
  std::printf("[ wine ] the least program with the same static imports took from its folder:%s\n", wineList.c_str());

  const std::string folder = ScratchDir() + "\\planted";
  plant(folder, ProgramPath().c_str(), "Fotoscatto.exe");
  {
    Program program(ProgramOptions().Path(folder + "\\Fotoscatto.exe").Trace("+loaddll"));
    ASSERT_TRUE(program.MainWindow()) << "the program did not start beside the planted DLLs";
    RunEveryPath(program, ScratchDir() + "\\planted-run.bmp");
    program.PostClose();
    EXPECT_TRUE(program.WaitForExit(10000));
  }
  // Wine's loader, not the program, takes these (shcore.dll under Wine 8, which
  // its shell32 imports); the program must take nothing more.
  for (const std::string& name : recorded(folder)) {
    if (wineLoads.count(name)) {
      std::printf("[ wine ] %s taken from the program's folder by Wine's loader, as for the least program\n", name.c_str());
      continue;
    }
    ADD_FAILURE() << name << " beside the program was loaded: " << ReadWholeFile(folder + "\\" + name + ".loaded");
  }
}

// The program with one system DLL that Wine is told not to load (an empty DLL
// override for the program alone, under AppDefaults), or with one in the system
// folder that lacks the function (the recording DLL put there, and the override
// "native" taking it).
constexpr char kProgramOverrides[] = "Software\\Wine\\AppDefaults\\Fotoscatto.exe\\DllOverrides";

void SetOverride(const char* dll, const char* order) {
  HKEY key = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, kProgramOverrides, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
  RegSetValueExA(key, dll, 0, REG_SZ, reinterpret_cast<const BYTE*>(order), static_cast<DWORD>(std::strlen(order) + 1));
  RegCloseKey(key);
}

class MissingDlls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_PRINTER();
    StoreDestination(0);
  }
  void TearDown() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\Fotoscatto.exe");
    for (const auto& saved : saved_) {
      MoveFileExA(saved.second.c_str(), saved.first.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
  }
  // Puts the recording DLL in the system folder under this name; put back after the case.
  void ReplaceInSystemFolder(const std::string& name) {
    const char* recording = std::getenv("FOTOSCATTO_RECORDING_DLL");
    ASSERT_TRUE(recording);
    const std::string path = SystemFolder() + "\\" + name;
    const std::string saved = ScratchDir() + "\\saved-" + name;
    ASSERT_TRUE(CopyFileA(path.c_str(), saved.c_str(), FALSE)) << path;
    saved_.push_back({path, saved});
    ASSERT_TRUE(CopyFileA(recording, path.c_str(), FALSE)) << path;
  }
  std::vector<std::pair<std::string, std::string>> saved_;
};

struct MissingCase {
  const char* what;
  const char* replaced;   // the recording DLL in the system folder under this name, or null
  const char* dll;        // the DLL's override for the program: "" not loaded, "n" the file in the system folder
  const char* order;
  const char* errorText;  // the error box of each capture, or "" for none
};

// Catches a missing DLL or function that ends the program (the delay-load
// helper's exception), one that is reported as something else, and a capture
// lost to it.
TEST_F(MissingDlls, EachGivesItsErrorBoxOrNoneAndTheCapturesAreDelivered) {
  const MissingCase cases[] = {
      {"winmm cannot be loaded", nullptr, "winmm", "", "Cannot load winmm.dll (function sndPlaySoundA)"},
      {"winmm lacks the function", "winmm.dll", "winmm", "n", "Cannot find function sndPlaySoundA in winmm.dll"},
      // Without dwmapi the desktop is not composed, as before Vista: nothing to say.
      {"dwmapi cannot be loaded", nullptr, "dwmapi", "", ""},
      {"dwmapi lacks the function", "dwmapi.dll", "dwmapi", "n", ""},
      {"msimg32 cannot be loaded", nullptr, "msimg32", "", "Cannot load msimg32.dll (function AlphaBlend)"},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.replaced) {
      ReplaceInSystemFolder(c.replaced);
      if (HasFatalFailure()) return;
    }
    SetOverride(c.dll, c.order);
    Program program(ProgramOptions().Trace("+loaddll"));
    ASSERT_TRUE(program.MainWindow());
    for (int capture = 1; capture <= 2; ++capture) {
      SCOPED_TRACE(capture == 1 ? "first capture" : "next capture");
      PutTextOnClipboard("before");
      PressKey(VK_SNAPSHOT);
      if (*c.errorText) {
        EXPECT_EQ(TakeErrorBox(program, 15000), c.errorText);
      }
      HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto", 15000);
      ASSERT_TRUE(chooser) << "the capture went on: " << TakeErrorBox(program, 100);
      ClickButton(chooser, "&Appunti");
      EXPECT_TRUE(WaitForClipboardChange()) << "delivered";
      ASSERT_TRUE(program.Settle());
      EXPECT_EQ(TakeErrorBox(program, 300), "");
    }
    EXPECT_TRUE(program.Running());
    if (HasFailure()) std::printf("%s\n", program.Trace().c_str());
    program.PostClose();
    EXPECT_TRUE(program.WaitForExit(10000));
    TearDown();
    saved_.clear();
  }
}

std::string LocalAppData() {
  char folder[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
  return folder;
}

// A crash made from outside, as another program could: a thread started in the
// program whose first instruction faults in ntdll (RtlInitializeCriticalSection
// writing to the bad address it is given).
class CrashReport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TraceAvailable()) << "the program's own NIM_DELETE is read in its trace";
    // Wine's crash dialog would hold the process until a user closes it.
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\WineDbg", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    const DWORD no = 0;
    RegSetValueExA(key, "ShowCrashDialog", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&no), sizeof no);
    RegCloseKey(key);
    folder_ = LocalAppData() + "\\Fotoscatto";
    for (const std::string& old : FilesIn(folder_, "crash-*.txt")) DeleteFileA((folder_ + "\\" + old).c_str());
  }
  std::string folder_;
};

// Catches a crash that leaves the icon behind, says nothing, or leaves the
// process hanging.
TEST_F(CrashReport, AFaultingThreadRemovesTheIconWritesTheReportAndTheProcessEnds) {
  Program program;
  ASSERT_TRUE(program.IconPresent());
  const bool onAPanel = PanelTrayPresent();
  if (onAPanel) {
    EXPECT_EQ(WaitForDockedIcons(1).size(), 1u) << "the icon docks in the panel";
  }
  EXPECT_EQ(TracedIconRemovals(program.Trace()), 0);

  HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, program.Pid());
  ASSERT_TRUE(process);
  auto* fault = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlInitializeCriticalSection")));
  ASSERT_TRUE(fault);
  HANDLE thread = CreateRemoteThread(process, nullptr, 0, fault, reinterpret_cast<void*>(16), 0, nullptr);
  ASSERT_TRUE(thread);
  CloseHandle(thread);
  DWORD exitCode = 0;
  EXPECT_TRUE(program.WaitForExit(30000, &exitCode)) << "the process goes on after the crash";
  CloseHandle(process);
  EXPECT_EQ(TracedIconRemovals(program.Trace()), 1) << "the program's own NIM_DELETE";
  // Wine's desktop also removes the icons of a process that is gone; what the
  // program did itself is the trace above. The user's view: no icon left.
  if (onAPanel) {
    EXPECT_TRUE(WaitFor([] { return ShownTrayIcons().docked.empty(); })) << "the icon stays in the panel";
  } else {
    EXPECT_TRUE(WaitFor([] { return WineTrayIconRects().empty(); })) << "the icon stays in Wine's tray window";
  }

  const std::vector<std::string> reports = FilesIn(folder_, "crash-*.txt");
  ASSERT_EQ(reports.size(), 1u) << "one report in " << folder_;
  const std::string report = ReadWholeFile(folder_ + "\\" + reports[0]);
  std::printf("[ report ] %s\n%s", reports[0].c_str(), report.c_str());
  EXPECT_NE(report.find("Exception code: 0xC0000005"), std::string::npos) << report;
  EXPECT_NE(report.find("Address: ntdll.dll+0x"), std::string::npos) << report;
  EXPECT_NE(report.find("Fotoscatto 1.0.0"), std::string::npos) << report;
  EXPECT_NE(report.find("Time: "), std::string::npos) << report;
}

// The picture the program hands to NIM_ADD: Wine's cursor trace of the last
// LoadImage of MAINICON before the program's first Shell_NotifyIcon, with the
// size it asked for, which is the size of the handle it got (LoadImage stretches
// the nearest picture to it).
int TrayIconLoadSize(const std::string& trace) {
  const std::size_t add = trace.find("Shell_NotifyIconW dwMessage = 0,");
  if (add == std::string::npos) return 0;
  const std::string load = "LoadImageW (00400000,L\"MAINICON\",1,";
  const std::size_t at = trace.rfind(load, add);
  if (at == std::string::npos) return 0;
  return std::atoi(trace.c_str() + at + load.size());
}

// Catches an icon loaded at 16 px whatever the scale, which the taskbar then
// stretches.
TEST(TrayIconScale, TheIconIsLoadedAtTheSmallIconSizeOfEachScale) {
  ASSERT_TRUE(TraceAvailable());
  const struct {
    DWORD dpi;
    int size;
  } cases[] = {{96, 16}, {120, 20}, {144, 24}, {192, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    HKEY key = nullptr;
    RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_SET_VALUE, &key);
    RegSetValueExA(key, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&c.dpi), sizeof c.dpi);
    RegCloseKey(key);
    Program program(ProgramOptions().Trace("+resource"));
    ASSERT_TRUE(program.IconPresent());
    EXPECT_EQ(TrayIconLoadSize(program.Trace()), c.size);
  }
  HKEY key = nullptr;
  RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_SET_VALUE, &key);
  const DWORD standard = 96;
  RegSetValueExA(key, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&standard), sizeof standard);
  RegCloseKey(key);
}

}  // namespace
