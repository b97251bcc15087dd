#include "platform/forms/dialogs.h"

#include <commdlg.h>

#include <vector>

#include "platform/win32/foreground.h"
#include "platform/forms/layout_reader.h"
#include "platform/win32/printer.h"

void TSavePictureDialog::ReadLayout(LayoutReader& node) {
  TComponent::ReadLayout(node);
  DefaultExt = node.Text("DefaultExt", "");
  Filter = node.Text("Filter", "");
  InitialDir = node.Text("InitialDir", "");
  FileName = node.Text("FileName", "");
  OverwritePrompt = node.Flag("OverwritePrompt", false);
}

bool TSavePictureDialog::Execute(HWND owner) {
  // "a|b|c|d" becomes "a\0b\0c\0d\0\0" for the dialog.
  std::string filter = Filter;
  for (char& c : filter) {
    if (c == '|') c = '\0';
  }
  filter.push_back('\0');
  filter.push_back('\0');

  std::vector<char> name(MAX_PATH * 4, '\0');
  FileName.copy(name.data(), name.size() - 1);

  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  ofn.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
  ofn.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  if (OverwritePrompt) ofn.Flags |= OFN_OVERWRITEPROMPT;
  // The dialog takes the foreground itself as it shows; its hidden owner is not
  // activated for it.
  const ModalWindowScope held = ModalWindowScope::OfDialogOwnedBy(owner);
  if (!GetSaveFileNameA(&ofn)) return false;
  FileName = name.data();
  return true;
}

bool TPrinterSetupDialog::Execute(HWND owner) {
  // The dialog starts from copies of the current choice (none: the default printer)
  // and may free or replace what it is given; whatever it hands back is ours.
  GlobalMemory startMode = Printer().DevModeCopy();
  GlobalMemory startNames = Printer().DevNamesCopy();
  PRINTDLGA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.hDevMode = startMode.Detach();
  dialog.hDevNames = startNames.Detach();
  dialog.Flags = PD_PRINTSETUP;
  const ModalWindowScope held = ModalWindowScope::OfDialogOwnedBy(owner);
  const BOOL confirmed = PrintDlgA(&dialog);
  GlobalMemory devMode(dialog.hDevMode);
  GlobalMemory devNames(dialog.hDevNames);
  if (!confirmed) return false;
  Printer().SelectPrinter(std::move(devMode), std::move(devNames));
  return true;
}
