#pragma once
// A radio group: a group box with its radio buttons as siblings on the form, so
// the dialog manager's Tab and arrow keys reach them without a nested parent.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/forms/controls.h"

class TRadioGroup : public TControl {
 public:
  std::vector<std::string> Items;
  int ItemIndex() const;  // -1 when none is checked
  void SetItemIndex(int index);
  void ReadLayout(LayoutReader& node) override;
  void CreateHandle(ControlParent& parent) override;
  bool Owns(HWND window) const override;
  // The checked button, or the first when none is.
  HWND FocusWindow() const override;
  // The buttons move and take the new font with the group.
  void ScaleTo(int dpi) override;

 private:
  // Where button i of the group lies, for the font's height.
  RECT ButtonBounds(int i, int textHeight) const;

  std::vector<HWND> buttons_;
  int initialIndex_ = -1;
};
