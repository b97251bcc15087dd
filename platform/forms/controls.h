#pragma once
// The base of the controls, and the plain windowed ones: button, label, bevel.

#include <windows.h>

#include <string>

#include "platform/forms/component.h"
#include "platform/forms/control_parent.h"
#include "platform/win32/dpi.h"
#include "platform/win32/handles.h"

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Size limits; 0 sets none.
struct TSizeConstraints {
  int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
};

struct LayoutFont {
  std::string name;
  int height = 0;  // at 96 dpi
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
  void ReadLayout(LayoutReader& node) override;

  // Creates the control's window(s) on its parent.
  virtual void CreateHandle(ControlParent& parent) = 0;
  virtual bool Owns(HWND window) const;
  virtual void Click();
  // Makes the control its form's active control: it has the focus while the
  // form is up, from now on if the form shows, else from its next showing.
  void SetAsActiveControl();
  // The window that takes the keyboard focus for the control.
  virtual HWND FocusWindow() const { return window_; }
  HWND Handle() const { return window_; }
  int ControlId() const { return controlId_; }

  // Bounds within the constraints; a control with a window moves it.
  virtual void SetBounds(int left, int top, int width, int height);
  // The layout's bounds, limits and font at a DPI; a control with a window moves
  // it and gives it the font of that size, its own or its parent's.
  virtual void ScaleTo(int dpi);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // The system destroyed the control's windows with the window they lay on: the
  // control has none from now on, and never touches those handles again.
  virtual void WindowsGone() noexcept { window_ = nullptr; }

 protected:
  // ParentFont, and with ParentFont False the control's own FontName and FontHeight.
  void ReadFont(LayoutReader& node);
  HWND CreateChild(const char* className, const char* text, DWORD style, int x, int y, int width, int height,
                   ControlParent& parent);
  // The style of a child window of the control, with its visibility and enabled state.
  DWORD ChildStyle(DWORD style) const;
  HFONT Font(ControlParent& parent) const { return ownFont_ ? ownFont_.Get() : parent.ParentFont(); }
  // After Visible or Enabled changed.
  virtual void StateChanged();
  // The DPI the control was last scaled to.
  int Dpi() const { return dpi_; }
  HWND window_ = nullptr;
  int controlId_ = 0;
  FontHandle ownFont_;  // when the layout gives the control a font of its own

 private:
  bool visible_ = true;
  bool enabled_ = true;
  int dpi_ = kLayoutDpi;
  // What the layout gives, in the pixels of a 96-dpi screen.
  RECT layoutBounds_ = {};  // left, top, width, height
  TSizeConstraints layoutConstraints_;
  bool hasOwnFont_ = false;
  LayoutFont layoutFont_;
};

class TButton : public TControl {
 public:
  bool Default = false;
  bool Cancel = false;
  void ReadLayout(LayoutReader& node) override;
  void CreateHandle(ControlParent& parent) override;
};

class TLabel : public TControl {
 public:
  bool WordWrap = false;
  void ReadLayout(LayoutReader& node) override;
  void CreateHandle(ControlParent& parent) override;
  void SetCaption(const std::string& caption);
  // The height the word-wrapped caption needs at the label's width, in the font
  // its window was given; 0 for a label that does not wrap or has no window.
  int WrappedTextHeight() const;
};

// A bevel drawn as one etched line along the bottom of its bounds.
class TBevel : public TControl {
 public:
  void ReadLayout(LayoutReader& node) override;
  void CreateHandle(ControlParent& parent) override;
  void SetBounds(int left, int top, int width, int height) override;
};

// A font from a layout: FontName and FontHeight (negative: character height), and
// the font itself at a DPI.
LayoutFont ReadLayoutFont(LayoutReader& node, const char* defaultName, int defaultHeight);
FontHandle CreateFontForDpi(const LayoutFont& font, int dpi);
// A colour a layout names, such as clBtnFace.
COLORREF LayoutColor(LayoutReader& node, const std::string& property, const std::string& fallback);
