#pragma once
// The base of the controls, and the plain windowed ones: button, label, bevel.

#include <windows.h>

#include <string>

#include "platform/component.h"
#include "platform/control_parent.h"
#include "platform/handles.h"

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Size limits; 0 sets none.
struct TSizeConstraints {
  int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
};

class TControl : public TComponent {
 public:
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int TabOrder = -1;  // -1: not a tab stop
  std::string Caption;
  TAlign Align = TAlign::alNone;
  TSizeConstraints Constraints;
  TNotifyEvent OnClick;
  // The window the control lies on; set while the layout is read.
  ControlParent* Parent = nullptr;

  // The bounds, their limits and alignment, visibility and enabled state: what
  // every control uses. Each class takes the rest it uses itself.
  void ReadLayout(const LayoutNode& node) override;

  // Creates the control's window(s) on its parent.
  virtual void CreateHandle(ControlParent& parent) = 0;
  virtual bool Owns(HWND window) const;
  virtual void Click();
  void SetFocus();
  // The window that takes the keyboard focus for the control.
  virtual HWND FocusWindow() const { return window_; }
  HWND Handle() const { return window_; }
  int ControlId() const { return controlId_; }

  // Bounds within the constraints; a control with a window moves it.
  virtual void SetBounds(int left, int top, int width, int height);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

 protected:
  // ParentFont, and with ParentFont False the control's own FontName and FontHeight.
  void ReadFont(const LayoutNode& node);
  HWND CreateChild(const char* className, const char* text, DWORD style, int x, int y, int width, int height,
                   ControlParent& parent);
  HFONT Font(ControlParent& parent) const { return ownFont_ ? ownFont_.Get() : parent.ParentFont(); }
  // After Visible or Enabled changed.
  virtual void StateChanged();
  HWND window_ = nullptr;
  int controlId_ = 0;
  FontHandle ownFont_;  // when the layout gives the control a font of its own

 private:
  bool visible_ = true;
  bool enabled_ = true;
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
  // The height the word-wrapped caption needs at the label's width, in the font
  // its window was given; 0 for a label that does not wrap or has no window.
  int WrappedTextHeight() const;
};

// A bevel drawn as one etched line along the bottom of its bounds.
class TBevel : public TControl {
 public:
  void ReadLayout(const LayoutNode& node) override;
  void CreateHandle(ControlParent& parent) override;
  void SetBounds(int left, int top, int width, int height) override;
};

// A font from a layout: FontName and FontHeight (negative: character height).
FontHandle CreateLayoutFont(const LayoutNode& node, const char* defaultName, int defaultHeight);
// A colour a layout names, such as clBtnFace.
COLORREF LayoutColor(const LayoutNode& node, const std::string& property, const std::string& fallback);
