#pragma once
// The program's long-lived forms, created in their order and connected.

#include "dialogs/about.h"
#include "dialogs/option.h"
#include "dialogs/scegli.h"
#include "platform/forms/application.h"
#include "shell/main_form.h"

struct ProgramForms {
  TMainForm* mainForm = nullptr;
  TAboutForm* about = nullptr;
  TfrOpzioni* options = nullptr;
  TFrScegli* chooser = nullptr;
};

// Creates the forms in the start-up order and connects the dialogs to the main
// form. Throws when a form fails to load; the forms made before it stay.
ProgramForms CreateProgramForms(TApplication& app);
