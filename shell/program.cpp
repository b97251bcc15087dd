#include "shell/program.h"

ProgramForms CreateProgramForms(TApplication& app) {
  ProgramForms forms;
  TMainForm* mainForm = forms.mainForm = app.CreateForm<TMainForm>();
  TAboutForm* about = forms.about = app.CreateForm<TAboutForm>();
  TfrOpzioni* options = forms.options = app.CreateForm<TfrOpzioni>();
  TFrScegli* chooser = forms.chooser = app.CreateForm<TFrScegli>();

  options->CurrentDestination = [mainForm] { return mainForm->Destination(); };
  options->SetDestination = [mainForm](TCaptureDestination code) { mainForm->SetDestination(code); };
  options->QuitProgram = [mainForm] { mainForm->QuitProgram(); };
  mainForm->ShowOptions = [options] { options->ShowModal(); };
  mainForm->ShowAboutBox = [about] { about->ShowModal(); };
  mainForm->ShowPrinterSetup = [mainForm, &app] { mainForm->PrinterSetupDialog->Execute(app.Handle()); };
  mainForm->AskDestination = [chooser] {
    chooser->ShowModal();
    return chooser->FChoice;
  };
  return forms;
}
