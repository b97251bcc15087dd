#pragma once
// The standard controls a layout can hold: windowed ones (button, label, bevel,
// radio group) and the timer.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/control_parent.h"
#include "platform/handles.h"

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Anchors, as bits.
constexpr unsigned akLeft = 1, akTop = 2, akRight = 4, akBottom = 8;

// Size limits; 0 sets none.
struct TSizeConstraints {
  int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
};

// Cursors by the numbers layouts and code use for them; crDefault leaves the
// cursor to the window beneath.
using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crNo = -18,
                  crAppStart = -19, crHelp = -20, crHandPoint = -21, crSizeAll = -22;

class TControl : public TComponent {
 public:
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int TabOrder = -1;  // -1: not a tab stop
  std::string Caption;
  TAlign Align = TAlign::alNone;
  unsigned Anchors = akLeft | akTop;
  TSizeConstraints Constraints;
  TCursor Cursor = crDefault;
  std::string Hint;
  bool ShowHint = false;
  TNotifyEvent OnClick, OnDblClick;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  // The window the control lies on; set while the layout is read.
  ControlParent* Parent = nullptr;

  void ReadLayout(const LayoutNode& node) override;

  // Creates the control's window(s) on its parent.
  virtual void CreateHandle(ControlParent& parent) = 0;
  virtual bool Owns(HWND window) const;
  virtual void Click();
  void SetFocus();
  HWND Handle() const { return window_; }
  int ControlId() const { return controlId_; }

  // Bounds within the constraints; a control with a window moves it.
  virtual void SetBounds(int left, int top, int width, int height);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // The mouse, as the parent routes it; positions relative to the control.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void DblClick();

 protected:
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

// A cursor number from a layout: a name such as crHandPoint, or the number itself.
TCursor CursorFromLayout(const LayoutNode& node, TCursor fallback);
// The system cursor for a cursor number; null for crDefault and numbers it has none for.
HCURSOR SystemCursor(TCursor cursor);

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
