#include "platform/form.h"

#include <algorithm>
#include <iterator>

#include "platform/component_classes.h"
#include "platform/container.h"
#include "platform/error.h"
#include "platform/fixed_properties.h"
#include "platform/layout.h"
#include "platform/menu.h"
#include "platform/resource.h"
#include "platform/timer.h"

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

unsigned BorderIconsFromLayout(const LayoutNode& node, unsigned fallback) {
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

void TForm::Bind(const std::string& name, TNotifyEvent handler) { notifyHandlers_[name] = std::move(handler); }
void TForm::BindClose(const std::string& name, TCloseEvent handler) { closeHandlers_[name] = std::move(handler); }
void TForm::BindKey(const std::string& name, TKeyEvent handler) { keyHandlers_[name] = std::move(handler); }
void TForm::BindMouse(const std::string& name, TMouseEvent handler) { mouseHandlers_[name] = std::move(handler); }
void TForm::BindMouseMove(const std::string& name, TMouseMoveEvent handler) {
  mouseMoveHandlers_[name] = std::move(handler);
}

TNotifyEvent TForm::NotifyHandler(const std::string& name) const {
  if (name.empty()) return nullptr;
  auto it = notifyHandlers_.find(name);
  if (it == notifyHandlers_.end()) throw PlatformError("Method '" + name + "' not found");
  return it->second;
}

TMouseEvent TForm::MouseHandler(const std::string& name) const {
  if (name.empty()) return nullptr;
  auto it = mouseHandlers_.find(name);
  if (it == mouseHandlers_.end()) throw PlatformError("Method '" + name + "' not found");
  return it->second;
}

TMouseMoveEvent TForm::MouseMoveHandler(const std::string& name) const {
  if (name.empty()) return nullptr;
  auto it = mouseMoveHandlers_.find(name);
  if (it == mouseMoveHandlers_.end()) throw PlatformError("Method '" + name + "' not found");
  return it->second;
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
  const LayoutNode root = ParseLayout(LoadLayoutResource(layoutName_), layoutName_);
  ReadFormLayout(root);
  root.CheckAllRead();
  CreateFormWindow();
  CreateComponents(root, nullptr, this);
  CreateControls();
  for (auto& bind : componentSlots_) bind();
  if (OnCreate) {
    try {
      OnCreate(this);
    } catch (...) {
      ShowException();
    }
  }
  // After OnCreate, which may set the captions.
  FitWrappedLabels();
}

void TForm::ReadFormLayout(const LayoutNode& node) {
  TComponent::ReadLayout(node);
  Name = node.name;
  className_ = node.className;
  Caption = node.Text("Caption", "");
  BorderStyle = static_cast<TBorderStyle>(node.Choice(
      "BorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}, 2));
  BorderIcons = BorderIconsFromLayout(node, BorderIcons);
  WindowState = static_cast<TWindowState>(node.Choice("WindowState", {"wsNormal", "wsMinimized", "wsMaximized"}, 0));
  StayOnTop = node.Choice("FormStyle", {"fsNormal", "fsStayOnTop"}, 0) == 1;
  ScreenCenter = node.Choice("Position", {"poDesigned", "poScreenCenter"}, 0) == 1;
  KeyPreview = node.Flag("KeyPreview", false);
  AutoSize = node.Flag("AutoSize", false);
  BorderWidth = static_cast<int>(node.Integer("BorderWidth", 0));
  Left = static_cast<int>(node.Integer("Left", 0));
  Top = static_cast<int>(node.Integer("Top", 0));
  ClientWidth = static_cast<int>(node.Integer("ClientWidth", 0));
  ClientHeight = static_cast<int>(node.Integer("ClientHeight", 0));
  Color = LayoutColor(node, "Color", "clBtnFace");
  font_ = CreateLayoutFont(node, "MS Sans Serif", -11);
  brush_.Reset(CreateSolidBrush(Color));
  ReadFixedProperties(node, "TForm");
  OnCreate = NotifyHandler(node.Word("OnCreate", ""));
  OnShow = NotifyHandler(node.Word("OnShow", ""));
  OnDestroy = NotifyHandler(node.Word("OnDestroy", ""));
  const std::string onClose = node.Word("OnClose", "");
  if (!onClose.empty()) {
    auto it = closeHandlers_.find(onClose);
    if (it == closeHandlers_.end()) throw PlatformError("Method '" + onClose + "' not found");
    OnClose = it->second;
  }
  const std::string onKeyDown = node.Word("OnKeyDown", "");
  if (!onKeyDown.empty()) {
    auto it = keyHandlers_.find(onKeyDown);
    if (it == keyHandlers_.end()) throw PlatformError("Method '" + onKeyDown + "' not found");
    OnKeyDown = it->second;
  }
}

SIZE TForm::OuterSize() const {
  DWORD style, exStyle;
  WindowStyles(BorderStyle, BorderIcons, StayOnTop, style, exStyle);
  RECT rect = {0, 0, ClientWidth, ClientHeight};
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  return {rect.right - rect.left + 2 * BorderWidth, rect.bottom - rect.top + 2 * BorderWidth};
}

void TForm::CreateFormWindow() {
  DWORD style, exStyle;
  WindowStyles(BorderStyle, BorderIcons, StayOnTop, style, exStyle);
  if (!TakesActivation) exStyle |= WS_EX_NOACTIVATE;
  RegisterTargetClass(className_.c_str(), LoadIconA(GetModuleHandleA(nullptr), "MAINICON"));
  const SIZE outer = OuterSize();
  window_.Reset(CreateTargetWindow(this, className_.c_str(), Caption.c_str(), exStyle, style, Left, Top, outer.cx,
                                   outer.cy, host_->OwnerWindow()));
  if (!window_.Get()) throw PlatformError("Error creating window");
}

void TForm::CreateComponents(const LayoutNode& node, TComponent* parent, ControlParent* container) {
  for (const LayoutNode& child : node.children) {
    std::unique_ptr<TComponent> component = CreateComponentOfClass(child.className);
    component->Name = child.name;
    component->Owner = this;
    ReadComponentLayout(*component, child);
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

void TForm::CreateControls() {
  CreateControlsOn(*this);
  if (AutoSize) {
    // The client area fits the controls on it.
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
  for (const auto& c : components_) {
    if (auto* menu = dynamic_cast<TPopupMenu*>(c.get())) menu->Build();
    if (auto* timer = dynamic_cast<TTimer*>(c.get())) timer->SetEnabled(timer->Enabled());
    if (auto* container = dynamic_cast<ControlParent*>(c.get())) container->Windowless().UpdateHints();
  }
  windowless_.UpdateHints();
}

namespace {

// Aligned controls take their bounds from what is left of the parent's client
// area: the top and bottom ones first, then left and right, then the client one.
void AlignControls(HWND parent, const std::vector<TControl*>& controls) {
  RECT room;
  GetClientRect(parent, &room);
  const TAlign order[] = {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient};
  for (TAlign align : order) {
    for (TControl* c : controls) {
      if (c->Align != align || !c->Visible()) continue;
      const int width = room.right - room.left, height = room.bottom - room.top;
      switch (align) {
        case TAlign::alTop:
          c->SetBounds(room.left, room.top, width, c->Height);
          room.top += c->Height;
          break;
        case TAlign::alBottom:
          c->SetBounds(room.left, room.bottom - c->Height, width, c->Height);
          room.bottom -= c->Height;
          break;
        case TAlign::alLeft:
          c->SetBounds(room.left, room.top, c->Width, height);
          room.left += c->Width;
          break;
        case TAlign::alRight:
          c->SetBounds(room.right - c->Width, room.top, c->Width, height);
          room.right -= c->Width;
          break;
        default:
          c->SetBounds(room.left, room.top, width, height);
          break;
      }
    }
  }
}

}  // namespace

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
  AlignControls(parent.ParentHandle(), controls);
  for (TControl* control : controls) {
    if (auto* inner = dynamic_cast<ControlParent*>(control)) CreateControlsOn(*inner);
  }
}
