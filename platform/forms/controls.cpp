#include "platform/forms/controls.h"

#include <algorithm>
#include <vector>

#include "platform/forms/fixed_properties.h"
#include "platform/forms/layout_reader.h"

LayoutFont ReadLayoutFont(LayoutReader& node, const char* defaultName, int defaultHeight) {
  LayoutFont font;
  font.name = node.Text("FontName", defaultName);
  font.height = static_cast<int>(node.Integer("FontHeight", defaultHeight));
  return font;
}

FontHandle CreateFontForDpi(const LayoutFont& font, int dpi) {
  return FontHandle(CreateFontA(ScaleToDpi(font.height, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH, font.name.c_str()));
}

COLORREF LayoutColor(LayoutReader& node, const std::string& property, const std::string& fallback) {
  static const std::vector<std::string> names = {"clBtnFace", "clWindow", "clWindowText", "clNavy", "clWhite",
                                                 "clBlack"};
  const std::size_t fallbackIndex = std::find(names.begin(), names.end(), fallback) - names.begin();
  switch (node.Choice(property, names, fallbackIndex)) {
    case 0:
      return GetSysColor(COLOR_BTNFACE);
    case 1:
      return GetSysColor(COLOR_WINDOW);
    case 2:
      return GetSysColor(COLOR_WINDOWTEXT);
    case 3:
      return RGB(0, 0, 128);
    case 4:
      return RGB(255, 255, 255);
    default:
      return RGB(0, 0, 0);
  }
}

// TControl

namespace {

int Constrained(int value, int least, int most) {
  if (most > 0 && value > most) value = most;
  if (least > 0 && value < least) value = least;
  return value;
}

}  // namespace

void TControl::ReadLayout(LayoutReader& node) {
  TComponent::ReadLayout(node);
  Constraints.MinWidth = static_cast<int>(node.Integer("Constraints.MinWidth", 0));
  Constraints.MinHeight = static_cast<int>(node.Integer("Constraints.MinHeight", 0));
  Constraints.MaxWidth = static_cast<int>(node.Integer("Constraints.MaxWidth", 0));
  Constraints.MaxHeight = static_cast<int>(node.Integer("Constraints.MaxHeight", 0));
  SetBounds(static_cast<int>(node.Integer("Left", Left)), static_cast<int>(node.Integer("Top", Top)),
            static_cast<int>(node.Integer("Width", Width)), static_cast<int>(node.Integer("Height", Height)));
  Align = static_cast<TAlign>(
      node.Choice("Align", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}, 0));
  visible_ = node.Flag("Visible", visible_);
  enabled_ = node.Flag("Enabled", enabled_);
  ReadFixedProperties(node, "TControl");
  layoutBounds_ = {Left, Top, Width, Height};
  layoutConstraints_ = Constraints;
}

void TControl::ReadFont(LayoutReader& node) {
  if (!node.Flag("ParentFont", true)) {
    hasOwnFont_ = true;
    layoutFont_ = ReadLayoutFont(node, "MS Sans Serif", -11);
    ownFont_ = CreateFontForDpi(layoutFont_, dpi_);
    return;
  }
  for (const char* property : {"FontName", "FontHeight"}) {
    if (const LayoutValue* value = node.Find(property)) {
      node.Fail(value->line, std::string(property) + " needs ParentFont: False");
    }
  }
}

HWND TControl::CreateChild(const char* className, const char* text, DWORD style, int x, int y, int width,
                           int height, ControlParent& parent) {
  if (!controlId_ && Owner) controlId_ = Owner->NextControlId();
  HWND window = CreateWindowExA(0, className, text, ChildStyle(style), x, y, width, height, parent.ParentHandle(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId_)),
                                GetModuleHandleA(nullptr), nullptr);
  if (window) SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(Font(parent)), FALSE);
  return window;
}

DWORD TControl::ChildStyle(DWORD style) const {
  return style | WS_CHILD | (visible_ ? WS_VISIBLE : 0) | (enabled_ ? 0 : WS_DISABLED);
}

bool TControl::Owns(HWND window) const { return window && window == window_; }

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::SetAsActiveControl() {
  if (Owner) Owner->SetActiveControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  Width = Constrained(width, Constraints.MinWidth, Constraints.MaxWidth);
  Height = Constrained(height, Constraints.MinHeight, Constraints.MaxHeight);
  if (window_) MoveWindow(window_, Left, Top, Width, Height, TRUE);
}

void TControl::ScaleTo(int dpi) {
  dpi_ = dpi;
  const TSizeConstraints& c = layoutConstraints_;
  Constraints = {ScaleToDpi(c.MinWidth, dpi), ScaleToDpi(c.MinHeight, dpi), ScaleToDpi(c.MaxWidth, dpi),
                 ScaleToDpi(c.MaxHeight, dpi)};
  if (hasOwnFont_) {
    // The window lets go of the old font before it is deleted.
    FontHandle font = CreateFontForDpi(layoutFont_, dpi);
    if (window_) SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
    ownFont_ = std::move(font);
  } else if (window_ && Parent) {
    SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(Parent->ParentFont()), TRUE);
  }
  const RECT& b = layoutBounds_;
  SetBounds(ScaleToDpi(b.left, dpi), ScaleToDpi(b.top, dpi), ScaleToDpi(b.right, dpi), ScaleToDpi(b.bottom, dpi));
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (window_) ShowWindow(window_, visible_ ? SW_SHOWNA : SW_HIDE);
  StateChanged();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (window_) EnableWindow(window_, enabled_ ? TRUE : FALSE);
  StateChanged();
}

void TControl::StateChanged() {}

// TButton

void TButton::ReadLayout(LayoutReader& node) {
  TControl::ReadLayout(node);
  Caption = node.Text("Caption", "");
  TabOrder = static_cast<int>(node.Integer("TabOrder", -1));
  ReadFont(node);
  OnClick = NotifyHandlerFor(node, "OnClick");
  Default = node.Flag("Default", false);
  Cancel = node.Flag("Cancel", false);
}

void TButton::CreateHandle(ControlParent& parent) {
  // BS_NOTIFY: the form hears the focus come and go, and moves the default frame.
  DWORD style = WS_TABSTOP | WS_GROUP | BS_NOTIFY | (Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  window_ = CreateChild("BUTTON", Caption.c_str(), style, Left, Top, Width, Height, parent);
}

// TLabel

void TLabel::ReadLayout(LayoutReader& node) {
  TControl::ReadLayout(node);
  Caption = node.Text("Caption", "");
  ReadFont(node);
  WordWrap = node.Flag("WordWrap", false);
  ReadFixedProperties(node, "TLabel");
}

void TLabel::CreateHandle(ControlParent& parent) {
  DWORD style = WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
  window_ = CreateChild("STATIC", Caption.c_str(), style, Left, Top, Width, Height, parent);
}

void TLabel::SetCaption(const std::string& caption) {
  Caption = caption;
  if (window_) SetWindowTextA(window_, Caption.c_str());
}

int TLabel::WrappedTextHeight() const {
  if (!WordWrap || !window_ || Caption.empty()) return 0;
  WindowDc dc(window_);
  if (!dc) return 0;
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(window_, WM_GETFONT, 0, 0));
  const SelectionGuard selected(dc.Get(), font ? font : GetStockObject(SYSTEM_FONT));
  // Measured as the static control draws an SS_LEFT text.
  RECT r = {0, 0, Width, 0};
  DrawTextA(dc.Get(), Caption.c_str(), -1, &r, DT_WORDBREAK | DT_EXPANDTABS | DT_CALCRECT);
  return r.bottom;
}

// TBevel

void TBevel::ReadLayout(LayoutReader& node) {
  TControl::ReadLayout(node);
  ReadFixedProperties(node, "TBevel");
}

void TBevel::CreateHandle(ControlParent& parent) {
  window_ = CreateChild("STATIC", "", SS_ETCHEDHORZ, Left, Top + Height - 2, Width, 2, parent);
}

void TBevel::SetBounds(int left, int top, int width, int height) {
  // The window is only the line, along the bottom of the bounds.
  const HWND line = window_;
  window_ = nullptr;
  TControl::SetBounds(left, top, width, height);
  window_ = line;
  if (window_) MoveWindow(window_, Left, Top + Height - 2, Width, 2, TRUE);
}
