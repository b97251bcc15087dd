// The program entry: the start-up order, the main loop and the orderly end.
#include <windows.h>

#include <cctype>
#include <string>

#include "platform/forms/application.h"
#include "platform/win32/dde_client.h"
#include "platform/win32/dll_loading.h"
#include "platform/win32/startup_marks.h"
#include "shell/close_message.h"
#include "shell/crash_report.h"
#include "shell/date_format.h"
#include "shell/program.h"

namespace {

// The first program argument, quotes removed, as the C runtime splits it.
bool FirstArgumentIsStart() {
  if (__argc < 2) return false;
  std::string first = __argv[1];
  for (char& c : first) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return first == "start";
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  LimitDllSearchToSystemFolder();
  InstallCrashReport();
  StartupMark("entry");
  RegisterCloseMessage();
  StartupMark("close message");
  InitDateFormat();
  StartupMark("date settings");
  // The web link's conversations run in it; it ends after the forms.
  ProcessDdeInstance ddeInstance;
  StartupMark("DDE");

  TApplication& app = Application();
  app.ShowMainForm = false;
  app.Initialize();
  app.SetTitle("Fotoscatto");

  // A form that does not load (its layout and its class disagree) leaves nothing
  // to run: say so in the error box and end with a failure.
  ProgramForms forms;
  try {
    forms = CreateProgramForms(app);
  } catch (...) {
    app.ShowException();
    app.DestroyForms();
    return 1;
  }
  StartupMark("forms");
  ReportStartupMarks();

  if (FirstArgumentIsStart()) {
    forms.options->ShowModal();
    forms.about->ShowModal();
  }

  app.Run();
  app.DestroyForms();
  return 0;
}
