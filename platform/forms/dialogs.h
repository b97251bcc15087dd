#pragma once
// The system's common dialogs the program uses.

#include <windows.h>

#include <string>

#include "platform/forms/component.h"

// The save dialog for pictures. Keeps the last confirmed name and offers it again.
class TSavePictureDialog : public TComponent {
 public:
  std::string DefaultExt;
  std::string Filter;  // "Description|*.ext|..." pairs
  std::string InitialDir;
  std::string FileName;
  // The system asks before an existing file is replaced; "No" returns to the dialog.
  bool OverwritePrompt = false;
  void ReadLayout(LayoutReader& node) override;
  bool Execute(HWND owner);
};

// The system's print setup dialog. Confirming it makes the chosen printer and its
// settings the ones later documents are printed with; nothing is stored.
class TPrinterSetupDialog : public TComponent {
 public:
  bool Execute(HWND owner);
};
