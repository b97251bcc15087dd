#pragma once
// A popup menu and its entries; the default entry shows in bold.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/forms/component.h"
#include "platform/win32/handles.h"

class TMenuItem : public TComponent {
 public:
  std::string Caption;  // "-" is a separator
  bool Default = false;
  TNotifyEvent OnClick;
  int Command() const { return command_; }
  void ReadLayout(LayoutReader& node) override;
  void Click();

 private:
  int command_ = 0;
  friend class TPopupMenu;
};

// Opens only when the program calls Popup; nothing opens it on a right click.
class TPopupMenu : public TComponent {
 public:
  std::vector<TMenuItem*> Items;
  void ReadLayout(LayoutReader& node) override;

  // Builds the system menu from the entries, once all of them exist.
  void Loaded() override;
  // Shows the menu left-aligned at a screen position. The chosen entry's click
  // arrives later as WM_COMMAND on the owner window, like any menu command.
  void Popup(int x, int y, HWND owner);
  HMENU Handle() const { return menu_.Get(); }
  TMenuItem* ItemForCommand(int command) const;

 private:
  MenuHandle menu_;
};
