#include "platform/dialogs.h"

#include <commdlg.h>

#include <vector>

#include "platform/layout.h"

void TSavePictureDialog::ReadLayout(const LayoutNode& node) {
  TComponent::ReadLayout(node);
  DefaultExt = node.Text("DefaultExt", "");
  Filter = node.Text("Filter", "");
  InitialDir = node.Text("InitialDir", "");
  FileName = node.Text("FileName", "");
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
  if (!GetSaveFileNameA(&ofn)) return false;
  FileName = name.data();
  return true;
}
