// The program entry: the start-up order, the main loop and the orderly end.
#include <windows.h>

#include <cctype>
#include <string>

#include "dialogs/scegli.h"
#include "platform/application.h"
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

  TApplication& app = Application();
  app.ShowMainForm = false;
  app.Initialize();
  app.SetTitle("Fotoscatto");

  TMainForm* mainForm = app.CreateForm<TMainForm>();
  TFrScegli* chooser = app.CreateForm<TFrScegli>();

  mainForm->AskDestination = [chooser] {
    chooser->ShowModal();
    return chooser->FChoice;
  };

  if (FirstArgumentIsStart()) {
    // The options dialog and the about box join here as they land.
  }

  app.Run();
  app.DestroyForms();
  return 0;
}
