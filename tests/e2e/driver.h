#pragma once
// Drives the real Fotoscatto.exe from another process, as a user and as Windows
// would: keys through SendInput, tray callbacks, the close message, the dialogs'
// buttons; and reads back the clipboard, files, the registry and the screen.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

std::string ProgramPath();  // Fotoscatto.exe, given by the build
std::string ScratchDir();   // a folder for the tests' files, as a Windows path
bool TraceAvailable();      // Wine's traces of the program can be read (not on Windows)

// Keeps the test's own windows responsive while it waits.
void Pump(DWORD milliseconds);
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

class Program {
 public:
  // With trace channels (WINEDEBUG syntax, "+reg"), Wine writes the program's trace to
  // the stderr it inherits, which the test command sends to a file. Where traces can
  // be read, the tray calls (+systray) are always traced, for Settle.
  // path: another copy of the program than the one the build made.
  explicit Program(const std::string& arguments = "", bool waitForIcon = true, const std::string& trace = "",
                   const std::string& path = "");
  std::string Trace() const;  // what the program traced so far
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  DWORD Pid() const { return info_.dwProcessId; }
  HWND MainWindow() const { return mainWindow_; }
  HWND AppWindow() const;
  bool Running() const;
  bool WaitForExit(DWORD timeoutMs, DWORD* exitCode = nullptr);
  bool IconPresent() const;  // NIM_MODIFY on the program's icon succeeds

  // Waits until the program has handled every message that reached its queue before
  // the call: the hot key, tray callbacks, posted messages. A check that something
  // did not happen comes after it, not after a pause. It posts "TaskbarCreated", on
  // which the program adds its icon again, and waits for that call in the trace (or,
  // where there is no trace, removes the icon first and waits until it is back);
  // twice, so that what the program posted itself meanwhile is handled too. Input
  // to the program's windows (keys, the mouse) is not a posted message: it is handled
  // after these, so it needs a mark of its own. False when the program did not answer.
  bool Settle(DWORD timeoutMs = 10000) const;

  // A visible top-level window of the program with this class (and caption).
  HWND FindWindowOf(const char* className, const char* caption = nullptr) const;
  HWND WaitForWindow(const char* className, const char* caption = nullptr, DWORD timeoutMs = 10000) const;

  // The program's keyboard focus and active window, as its GUI thread has them.
  HWND Focus() const;
  // Waits until this window of the program is the foreground window and holds the
  // focus itself or in one of its controls; the focused window, or null.
  HWND WaitUntilInFront(HWND window, DWORD timeoutMs = 10000) const;

  void PostClose() const;  // the close message, posted to every top-level window
  void Tray(UINT mouseMessage) const;  // the shell's callback for the icon
  // Opens the icon's menu with the right button and picks an entry with Down and
  // Enter, as a user at the keyboard: 1 "&Fotoscatto", 2 "&Imposta stampante",
  // 3 "&Opzioni", 4 "&About" (the separator is skipped). False when no menu opened.
  bool PickFromTrayMenu(int entry) const;

 private:
  int TracedIconAdds() const;

  PROCESS_INFORMATION info_ = {};
  long long traceStart_ = -1;
  HWND mainWindow_ = nullptr;
};

UINT CloseMessageNumber();

// NIM_MODIFY on the icon of the program whose main window this is succeeds.
bool IconPresent(HWND mainWindow);
// The program's own NIM_DELETE calls, as shell32 traces them (+systray).
int TracedIconRemovals(const std::string& trace);

// Keyboard, as the user's keys (the focus must be where the test wants it).
void PressKey(WORD vk, bool alt = false);

// The mouse, as the user's: the pointer moves to a screen position, a button goes
// down or up where the pointer is.
enum class MouseButton { Left, Right, Middle };
void MoveMouse(int x, int y);
void MouseDown(MouseButton button);
void MouseUp(MouseButton button);
void ClickMouse(MouseButton button, int x, int y);  // moves there, presses and releases

// Paths: Wine sees the Unix root as drive Z:.
std::string WindowsPath(const std::string& unixPath);
std::string UnixPath(const std::string& windowsPath);

// Runs a Unix command line through /bin/sh and gives its exit code; its output goes
// to a scratch file and, when asked for, to output. -1 when it cannot be run.
int RunUnix(const std::string& command, std::string* output = nullptr, DWORD timeoutMs = 60000);

// The pointer as the X server shows it now (size, hot spot, digest of its
// pixels): cursor handles are private to each process under Wine, the picture on
// the screen is not.
std::string ShownPointer();
// The same for a system cursor (IDC_HAND...), shown over a window of the test's own
// in the top left corner of the screen.
std::string SystemPointer(const char* systemCursor);

HWND ChildWithText(HWND parent, const char* className, const char* text);
std::string WindowText(HWND window);  // works across processes
std::vector<std::string> ChildTexts(HWND parent, const char* className);
void ClickButton(HWND dialog, const char* caption);

// The error box the program shows: caption "Fotoscatto"; returns its message text
// and closes it, or "" when none appeared in time.
std::string TakeErrorBox(const Program& program, DWORD timeoutMs = 10000);

// Fills the screen with a known pattern from a window of the test's own.
class PatternWindow {
 public:
  PatternWindow();
  ~PatternWindow();
  static COLORREF Expected(int x, int y);

 private:
  HWND window_ = nullptr;
};

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top-down
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The clipboard: its formats, a text put there by the test, its bitmap.
std::vector<UINT> ClipboardFormats();
void PutTextOnClipboard(const std::string& text);
// The same done by another program, which then ends: true when it wrote.
bool AnotherProgramPutsTextOnClipboard(const std::string& text);
std::string ClipboardText();
bool ReadClipboardBitmap(Image& out);
// Waits until something has replaced the text PutTextOnClipboard put there. It
// opens the clipboard only once the clipboard's sequence number has moved: a test
// that polled by opening it could hold it just as the program opens it to deliver.
bool WaitForClipboardChange(DWORD timeoutMs = 10000);

// Another program that keeps the clipboard busy, as a clipboard manager does
// (clipboard_holder): it holds the clipboard open, or opens and closes it in a
// tight loop. The constructor returns once it holds it, or has begun its loop.
class BusyClipboardProgram {
 public:
  enum class Mode {
    Hold,               // for ms from when it has the clipboard
    HoldUntilReleased,  // until Release(), then ms more
    Churn,              // opens and closes it for ms
  };
  BusyClipboardProgram(Mode mode, DWORD ms);
  ~BusyClipboardProgram();
  BusyClipboardProgram(const BusyClipboardProgram&) = delete;
  BusyClipboardProgram& operator=(const BusyClipboardProgram&) = delete;

  bool Started() const { return started_; }
  bool Running() const;
  void Release() const;
  // It has let the clipboard go and ended, having done what it was asked.
  bool WaitForExit(DWORD timeoutMs = 20000) const;

 private:
  PROCESS_INFORMATION info_ = {};
  HANDLE ready_ = nullptr;
  HANDLE release_ = nullptr;
  bool started_ = false;
};

// How many times the program tried to open the clipboard, as its Wine trace
// (channel clipboard) shows.
int TracedClipboardOpens(const std::string& trace);

bool ReadBmpFile(const std::string& path, Image& out, std::vector<std::uint8_t>* headers = nullptr);
void SaveScreenshot(const std::string& name);  // the whole screen, as a BMP under the scratch folder
Image CaptureScreen(const RECT& rect);          // what the screen shows there, now

// The save dialog of the program: types a name and confirms it.
bool AnswerSaveDialog(const Program& program, const std::string& fileName);

}  // namespace e2e

namespace e2e {

// The program's one stored setting, under HKCU\Software\Dravonel\Fotoscatto.
void StoreDestination(DWORD value);
void StoreDestinationRaw(DWORD type, const void* data, DWORD size);
void DeleteSettingsKey();
bool ReadStoredValue(DWORD& type, std::vector<std::uint8_t>& data);

}  // namespace e2e
