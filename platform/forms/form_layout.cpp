#include "platform/forms/form.h"

#include <algorithm>
#include <iterator>

#include "platform/base/error.h"
#include "platform/forms/alignment.h"
#include "platform/forms/component_classes.h"
#include "platform/forms/container.h"
#include "platform/forms/fixed_properties.h"
#include "platform/forms/layout_reader.h"
#include "platform/forms/menu.h"
#include "platform/win32/dpi.h"
#include "platform/win32/resource.h"
#include "platform/win32/startup_marks.h"

namespace {

void WindowStyles(TBorderStyle border, unsigned icons, bool stayOnTop, DWORD& style, DWORD& exStyle) {
  style = WS_CLIPCHILDREN;
  exStyle = WS_EX_CONTROLPARENT;
  const DWORD systemMenu = icons & biSystemMenu ? WS_SYSMENU : 0;
  // The minimize and maximize buttons show only beside a system menu.
  const DWORD titleButtons =
      systemMenu | (systemMenu && (icons & biMinimize) ? WS_MINIMIZEBOX : 0) |
      (systemMenu && (icons & biMaximize) ? WS_MAXIMIZEBOX : 0);
  switch (border) {
    case TBorderStyle::bsNone:
      style |= WS_POPUP;
      break;
    case TBorderStyle::bsDialog:
      style |= WS_POPUP | WS_CAPTION | systemMenu;
      exStyle |= WS_EX_DLGMODALFRAME;
      break;
    case TBorderStyle::bsToolWindow:
      style |= WS_POPUP | WS_CAPTION | systemMenu;
      exStyle |= WS_EX_TOOLWINDOW;
      break;
    case TBorderStyle::bsSizeToolWin:
      style |= WS_POPUP | WS_CAPTION | systemMenu | WS_THICKFRAME;
      exStyle |= WS_EX_TOOLWINDOW;
      break;
    case TBorderStyle::bsSingle:
      style |= WS_OVERLAPPED | WS_CAPTION | titleButtons;
      break;
    case TBorderStyle::bsSizeable:
      style |= WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | titleButtons;
      break;
  }
  if (stayOnTop) exStyle |= WS_EX_TOPMOST;
}

unsigned BorderIconsFromLayout(LayoutReader& node, unsigned fallback) {
  if (!node.Find("BorderIcons")) return fallback;
  const std::string names[] = {"biSystemMenu", "biMinimize", "biMaximize"};
  unsigned icons = 0;
  for (const std::string& icon : node.Words("BorderIcons")) {
    const auto* found = std::find(std::begin(names), std::end(names), icon);
    if (found == std::end(names)) {
      node.Fail(node.Find("BorderIcons")->line, "BorderIcons holds " + icon + ", not one of " + names[0] + ", " +
                                                    names[1] + ", " + names[2]);
    }
    icons |= 1u << (found - std::begin(names));
  }
  return icons;
}

// Holders of one kind of component: what they hold lies in nothing else, and they
// hold nothing else.
template <typename Holder, typename Held>
void HoldIn(std::vector<Held*> Holder::*list, TComponent* parent, TComponent* component, const LayoutNode& node,
            const char* rule) {
  auto* holder = dynamic_cast<Holder*>(parent);
  auto* held = dynamic_cast<Held*>(component);
  if (holder && held) {
    (holder->*list).push_back(held);
  } else if (holder || held) {
    node.Fail(node.line, rule);
  }
}

}  // namespace

void TForm::Bind(const std::string& name, TNotifyEvent handler) { notifyHandlers_.Bind(name, std::move(handler)); }
void TForm::BindClose(const std::string& name, TCloseEvent handler) { closeHandlers_.Bind(name, std::move(handler)); }
void TForm::BindKey(const std::string& name, TKeyEvent handler) { keyHandlers_.Bind(name, std::move(handler)); }
void TForm::BindMouse(const std::string& name, TMouseEvent handler) { mouseHandlers_.Bind(name, std::move(handler)); }
void TForm::BindMouseMove(const std::string& name, TMouseMoveEvent handler) {
  mouseMoveHandlers_.Bind(name, std::move(handler));
}

TNotifyEvent TForm::NotifyHandler(LayoutReader& node, const std::string& property) const {
  return notifyHandlers_.For(node, property);
}

TMouseEvent TForm::MouseHandler(LayoutReader& node, const std::string& property) const {
  return mouseHandlers_.For(node, property);
}

TMouseMoveEvent TForm::MouseMoveHandler(LayoutReader& node, const std::string& property) const {
  return mouseMoveHandlers_.For(node, property);
}

TComponent* TForm::FindComponent(const std::string& name) const {
  for (const auto& c : components_) {
    if (c->Name == name) return c.get();
  }
  return nullptr;
}

void TForm::Load(FormHost& host) {
  // A form without an owner would show on the taskbar and outlive the program's
  // windows: one made before the application has its window is an error.
  if (!host.OwnerWindow()) throw PlatformError("Form " + layoutName_ + " has no owner window");
  host_ = &host;
  dpi_ = PrimaryMonitorDpi();
  const LayoutNode root = ParseLayout(LoadLayoutResource(layoutName_), layoutName_);
  {
    LayoutReader reader(root);
    ReadFormLayout(reader);
    reader.CheckAllRead();
  }
  ScaleForm();
  StartupMark(layoutName_.c_str(), "layout");
  CreateFormWindow();
  CreateComponents(root, nullptr, this);
  CreateControls();
  for (auto& bind : componentSlots_) bind();
  StartupMark(layoutName_.c_str(), "windows");
  if (OnCreate) {
    try {
      OnCreate(this);
    } catch (...) {
      OnException();
    }
  }
  // After OnCreate, which may set the captions.
  FitWrappedLabels();
  StartupMark(layoutName_.c_str(), "OnCreate");
}

void TForm::ReadFormLayout(LayoutReader& node) {
  TComponent::ReadLayout(node);
  Name = node.Node().name;
  className_ = node.Node().className;
  Caption = node.Text("Caption", "");
  BorderStyle = static_cast<TBorderStyle>(node.Choice(
      "BorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}, 2));
  BorderIcons = BorderIconsFromLayout(node, BorderIcons);
  WindowState = static_cast<TWindowState>(node.Choice("WindowState", {"wsNormal", "wsMinimized", "wsMaximized"}, 0));
  StayOnTop = node.Choice("FormStyle", {"fsNormal", "fsStayOnTop"}, 0) == 1;
  ScreenCenter = node.Choice("Position", {"poDesigned", "poScreenCenter"}, 0) == 1;
  KeyPreview = node.Flag("KeyPreview", false);
  AutoSize = node.Flag("AutoSize", false);
  // A line around the client area: one pixel stays one pixel at every scale.
  BorderWidth = static_cast<int>(node.Integer("BorderWidth", 0));
  // The form's place on the screen is not scaled: each form places itself.
  Left = static_cast<int>(node.Integer("Left", 0));
  Top = static_cast<int>(node.Integer("Top", 0));
  layoutClientWidth_ = static_cast<int>(node.Integer("ClientWidth", 0));
  layoutClientHeight_ = static_cast<int>(node.Integer("ClientHeight", 0));
  Color = LayoutColor(node, "Color", "clBtnFace");
  layoutFont_ = ReadLayoutFont(node, "MS Sans Serif", -11);
  brush_.Reset(CreateSolidBrush(Color));
  ReadFixedProperties(node, "TForm");
  OnCreate = notifyHandlers_.For(node, "OnCreate");
  OnShow = notifyHandlers_.For(node, "OnShow");
  OnDestroy = notifyHandlers_.For(node, "OnDestroy");
  OnClose = closeHandlers_.For(node, "OnClose");
  OnKeyDown = keyHandlers_.For(node, "OnKeyDown");
}

void TForm::ScaleForm() {
  ClientWidth = ScaleToDpi(layoutClientWidth_, dpi_);
  ClientHeight = ScaleToDpi(layoutClientHeight_, dpi_);
  font_ = CreateFontForDpi(layoutFont_, dpi_);
}

SIZE TForm::OuterSize() const {
  DWORD style, exStyle;
  WindowStyles(BorderStyle, BorderIcons, StayOnTop, style, exStyle);
  RECT rect = {0, 0, ClientWidth, ClientHeight};
  AdjustWindowRectForDpi(rect, style, exStyle, dpi_);
  return {rect.right - rect.left + 2 * BorderWidth, rect.bottom - rect.top + 2 * BorderWidth};
}

void TForm::CreateFormWindow() {
  DWORD style, exStyle;
  WindowStyles(BorderStyle, BorderIcons, StayOnTop, style, exStyle);
  if (!TakesActivation) exStyle |= WS_EX_NOACTIVATE;
  RegisterTargetClass(className_.c_str(), "MAINICON");
  const SIZE outer = OuterSize();
  if (!window_.Create(className_.c_str(), Caption.c_str(), exStyle, style, Left, Top, outer.cx, outer.cy,
                      host_->OwnerWindow())) {
    throw PlatformError("Error creating window");
  }
}

void TForm::CreateComponents(const LayoutNode& node, TComponent* parent, ControlParent* container) {
  for (const LayoutNode& child : node.children) {
    std::unique_ptr<TComponent> component = CreateComponentOfClass(child.className);
    component->Name = child.name;
    component->Owner = this;
    ReadComponentLayout(*component, child);
    if (auto* control = dynamic_cast<TControl*>(component.get())) control->ScaleTo(dpi_);
    TComponent* raw = component.get();
    components_.push_back(std::move(component));
    HoldIn(&TPopupMenu::Items, parent, raw, child, "a menu entry lies in a popup menu, which holds only entries");
    HoldIn(&TNotebook::Pages, parent, raw, child, "a page lies on a notebook, which holds only pages");
    auto* control = dynamic_cast<TControl*>(raw);
    if (control) control->Parent = container;
    auto* inner = dynamic_cast<ControlParent*>(raw);
    if (!child.children.empty() && !inner && !dynamic_cast<TPopupMenu*>(raw)) {
      child.Fail(child.children.front().line, "a " + child.className + " holds no components");
    }
    CreateComponents(child, raw, inner ? inner : container);
  }
}

void TForm::FitClientToControls() {
  int width = 0, height = 0;
  for (const auto& c : components_) {
    auto* control = dynamic_cast<TControl*>(c.get());
    if (!control || control->Parent != this || !control->Visible()) continue;
    width = std::max(width, control->Left + control->Width);
    height = std::max(height, control->Top + control->Height);
  }
  ClientWidth = width;
  ClientHeight = height;
  const SIZE outer = OuterSize();
  SetBounds(Left, Top, outer.cx, outer.cy);
}

void TForm::CreateControls() {
  CreateControlsOn(*this);
  if (AutoSize) FitClientToControls();
  for (const auto& c : components_) c->Loaded();
  windowless_.UpdateHints();
}

void TForm::ChangeDpi(int dpi, const RECT* suggested) {
  RECT before = {};
  GetWindowRect(window_.Get(), &before);
  dpi_ = dpi;
  // The controls let go of the old font before it is deleted.
  const FontHandle previousFont = std::move(font_);
  ScaleForm();
  // Containers come before what lies on them.
  for (const auto& c : components_) {
    if (auto* control = dynamic_cast<TControl*>(c.get())) control->ScaleTo(dpi_);
  }
  RealignControlsOn(*this);
  if (AutoSize) FitClientToControls();
  FitWrappedLabels();
  RECT place;
  if (suggested) {
    place = *suggested;
  } else {
    // Where the form was, around the same centre.
    const SIZE outer = OuterSize();
    place.left = before.left + (before.right - before.left - outer.cx) / 2;
    place.top = before.top + (before.bottom - before.top - outer.cy) / 2;
    place.right = place.left + outer.cx;
    place.bottom = place.top + outer.cy;
  }
  SetWindowPos(window_.Get(), nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  Left = place.left;
  Top = place.top;
  RECT client;
  if (GetClientRect(window_.Get(), &client)) {
    ClientWidth = client.right;
    ClientHeight = client.bottom;
  }
  RedrawWindow(window_.Get(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

void TForm::RealignControlsOn(ControlParent& parent) {
  std::vector<TControl*> controls;
  for (const auto& c : components_) {
    auto* control = dynamic_cast<TControl*>(c.get());
    if (control && control->Parent == &parent) controls.push_back(control);
  }
  RECT room;
  GetClientRect(parent.ParentHandle(), &room);
  AlignControls(room, controls);
  for (TControl* control : controls) {
    if (auto* page = dynamic_cast<TPage*>(control)) page->CoverNotebook();
    if (auto* inner = dynamic_cast<ControlParent*>(control)) RealignControlsOn(*inner);
  }
}

void TForm::CreateControlsOn(ControlParent& parent) {
  // Windows are made in tab order, which is also the dialog manager's order;
  // controls that take no tab stop come first, as the layout lists them.
  std::vector<TControl*> controls;
  for (const auto& c : components_) {
    auto* control = dynamic_cast<TControl*>(c.get());
    if (control && control->Parent == &parent) controls.push_back(control);
  }
  std::stable_sort(controls.begin(), controls.end(), [](const TControl* a, const TControl* b) {
    return (a->TabOrder < 0 ? -1 : a->TabOrder) < (b->TabOrder < 0 ? -1 : b->TabOrder);
  });
  for (TControl* control : controls) control->CreateHandle(parent);
  RECT room;
  GetClientRect(parent.ParentHandle(), &room);
  AlignControls(room, controls);
  for (TControl* control : controls) {
    if (auto* inner = dynamic_cast<ControlParent*>(control)) CreateControlsOn(*inner);
  }
}
