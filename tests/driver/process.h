#pragma once
// The real Fotoscatto.exe, started and ended from another process, and what Windows
// and Wine show of it: its windows, its tray icon, its trace.

#include <windows.h>

#include <functional>
#include <string>
#include <utility>

namespace e2e {

std::string ProgramPath();  // Fotoscatto.exe, given by the build
std::string ScratchDir();   // a folder for the tests' files, as a Windows path
bool TraceAvailable();      // Wine's traces of the program can be read (not on Windows)

// Keeps the test's own windows responsive while it waits.
void Pump(DWORD milliseconds);
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

// How a Program starts, by name: Program(ProgramOptions().Arguments("start")).
struct ProgramOptions {
  std::string arguments;    // the command line after the program's name
  bool waitForIcon = true;  // the start waits until the tray icon is there
  // Trace channels (WINEDEBUG syntax, "+reg"): Wine writes the program's trace to
  // the stderr it inherits, which the test command sends to a file. Where traces
  // can be read, the tray calls (+systray) are always traced, for Settle.
  std::string trace;
  std::string path;  // another copy of the program than the one the build made

  ProgramOptions& Arguments(std::string value) {
    arguments = std::move(value);
    return *this;
  }
  // For a program that may never show its icon (it fails at start).
  ProgramOptions& WithoutWaitingForIcon() {
    waitForIcon = false;
    return *this;
  }
  ProgramOptions& Trace(std::string channels) {
    trace = std::move(channels);
    return *this;
  }
  ProgramOptions& Path(std::string exe) {
    path = std::move(exe);
    return *this;
  }
};

class Program {
 public:
  explicit Program(const ProgramOptions& options = ProgramOptions());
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
  // The hint that shows over one of the program's windows, whatever window it
  // is drawn in (a child window of its form, or a system tooltip), or null; its
  // text is the hint's.
  HWND FindHint() const;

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

}  // namespace e2e
