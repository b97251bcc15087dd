#pragma once
// The standard controls a layout can hold: windowed ones (button, label, bevel,
// radio group) and the timer.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/control_parent.h"
#include "platform/handles.h"

class TControl : public TComponent {
 public:
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int TabOrder = -1;  // -1: not a tab stop
  std::string Caption;
  TNotifyEvent OnClick;

  void ReadLayout(const LayoutNode& node) override;

  // Creates the control's window(s) on its parent.
  virtual void CreateHandle(ControlParent& parent) = 0;
  virtual bool Owns(HWND window) const;
  virtual void Click();
  void SetFocus();
  HWND Handle() const { return window_; }
  int ControlId() const { return controlId_; }

 protected:
  HWND CreateChild(const char* className, const char* text, DWORD style, int x, int y, int width, int height,
                   ControlParent& parent);
  HFONT Font(ControlParent& parent) const { return ownFont_ ? ownFont_.Get() : parent.ParentFont(); }
  HWND window_ = nullptr;
  int controlId_ = 0;
  FontHandle ownFont_;  // when the layout gives the control a font of its own
};

class TButton : public TControl {
 public:
  bool Default = false;
  bool Cancel = false;
  void ReadLayout(const LayoutNode& node) override;
  void CreateHandle(ControlParent& parent) override;
};

class TLabel : public TControl {
 public:
  bool WordWrap = false;
  void ReadLayout(const LayoutNode& node) override;
  void CreateHandle(ControlParent& parent) override;
  void SetCaption(const std::string& caption);
};

// A bevel drawn as one etched line along the bottom of its bounds.
class TBevel : public TControl {
 public:
  void CreateHandle(ControlParent& parent) override;
};

class TRadioGroup : public TControl {
 public:
  std::vector<std::string> Items;
  int ItemIndex() const;  // -1 when none is checked
  void SetItemIndex(int index);
  void ReadLayout(const LayoutNode& node) override;
  void CreateHandle(ControlParent& parent) override;
  bool Owns(HWND window) const override;
  void FocusSelected();

 private:
  std::vector<HWND> buttons_;
  int initialIndex_ = -1;
};

// Ticks on the owner form's window every Interval milliseconds while enabled.
class TTimer : public TComponent {
 public:
  unsigned Interval = 1000;
  TNotifyEvent OnTimer;
  void ReadLayout(const LayoutNode& node) override;
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  ~TTimer() override;

 private:
  bool enabled_ = true;
  UINT_PTR id_ = 0;
};

// A font from a layout: FontName and FontHeight (negative: character height).
FontHandle CreateLayoutFont(const LayoutNode& node, const char* defaultName, int defaultHeight);
COLORREF ColorFromName(const std::string& name, COLORREF fallback);
