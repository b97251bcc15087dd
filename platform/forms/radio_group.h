#pragma once
// A radio group: a group box with its radio buttons as siblings on the form, so
// the dialog manager's Tab and arrow keys reach them without a nested parent.
// The group box is a window of the shared window procedure, made from the
// system's button class, so that it fills its inside with the form's colour.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/win32/window.h"

class TRadioGroup : public TControl, private MessageTarget {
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
  void WindowsGone() noexcept override;

 private:
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void WindowDestroyed() noexcept override { window_ = nullptr; }

  // Where button i of the group lies, for the font's height.
  RECT ButtonBounds(int i, int textHeight) const;

  std::vector<HWND> buttons_;
  int initialIndex_ = -1;
  WNDPROC buttonProc_ = DefWindowProcA;
  TargetWindow box_{*this};  // window_ is a view of it
};
