#include "platform/forms/menu.h"

#include "platform/forms/fixed_properties.h"
#include "platform/forms/layout_reader.h"

namespace {
int nextMenuCommand = 0x4000;  // above every control id
}

void TMenuItem::ReadLayout(LayoutReader& node) {
  TComponent::ReadLayout(node);
  Caption = node.Text("Caption", "");
  Default = node.Flag("Default", false);
  OnClick = NotifyHandlerFor(node, "OnClick");
  command_ = nextMenuCommand++;
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

void TPopupMenu::ReadLayout(LayoutReader& node) {
  TComponent::ReadLayout(node);
  ReadFixedProperties(node, "TPopupMenu");
}

void TPopupMenu::Loaded() {
  menu_.Reset(CreatePopupMenu());
  for (TMenuItem* item : Items) {
    if (item->Caption == "-") {
      AppendMenuA(menu_.Get(), MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuA(menu_.Get(), MF_STRING, static_cast<UINT_PTR>(item->command_), item->Caption.c_str());
      if (item->Default) SetMenuDefaultItem(menu_.Get(), static_cast<UINT>(item->command_), FALSE);
    }
  }
}

void TPopupMenu::Popup(int x, int y, HWND owner) {
  const int command = static_cast<int>(
      TrackPopupMenu(menu_.Get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, 0, owner,
                     nullptr));
  // Lets the menu close properly when the owner is not the foreground window.
  PostMessageA(owner, WM_NULL, 0, 0);
  if (command) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

TMenuItem* TPopupMenu::ItemForCommand(int command) const {
  for (TMenuItem* item : Items) {
    if (item->command_ == command) return item;
  }
  return nullptr;
}
