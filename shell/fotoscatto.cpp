// The program entry: the start-up order, the main loop and the orderly end.
#include <windows.h>

#include <cctype>
#include <string>

#include "dialogs/option.h"
#include "dialogs/scegli.h"
#include "platform/application.h"
#include "platform/dde_client.h"
#include "shell/main_form.h"
#include "shell/startup.h"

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
  RegisterCloseMessage();
  InitDateFormat();
  // The web link's conversations run in it; it ends after the forms.
  ProcessDdeInstance ddeInstance;

  TApplication& app = Application();
  app.ShowMainForm = false;
  app.Initialize();
  app.SetTitle("Fotoscatto");

  TMainForm* mainForm = app.CreateForm<TMainForm>();
  TfrOpzioni* options = app.CreateForm<TfrOpzioni>();
  TFrScegli* chooser = app.CreateForm<TFrScegli>();

  options->CurrentDestination = [mainForm] { return mainForm->Destination(); };
  options->SetDestination = [mainForm](TCaptureDestination code) { mainForm->SetDestination(code); };
  options->QuitProgram = [mainForm] { mainForm->QuitProgram(); };
  mainForm->ShowOptions = [options] { options->ShowModal(); };
  mainForm->ShowPrinterSetup = [mainForm] { mainForm->PrinterSetupDialog->Execute(Application().Handle()); };

  mainForm->AskDestination = [chooser] {
    chooser->ShowModal();
    return chooser->FChoice;
  };

  if (FirstArgumentIsStart()) {
    options->ShowModal();
    // The about box follows here once it lands.
  }

  app.Run();
  app.DestroyForms();
  return 0;
}
