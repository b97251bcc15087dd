#include "platform/form.h"

#include <algorithm>

#include "platform/component_classes.h"
#include "platform/container.h"
#include "platform/error.h"
#include "platform/layout.h"
#include "platform/menu.h"
#include "platform/resource.h"

namespace {

TBorderStyle BorderStyleFromName(const std::string& name) {
  if (name == "bsNone") return TBorderStyle::bsNone;
  if (name == "bsSingle") return TBorderStyle::bsSingle;
  if (name == "bsDialog") return TBorderStyle::bsDialog;
  if (name == "bsToolWindow") return TBorderStyle::bsToolWindow;
  if (name == "bsSizeToolWin") return TBorderStyle::bsSizeToolWin;
  return TBorderStyle::bsSizeable;
}

void WindowStyles(TBorderStyle border, bool stayOnTop, DWORD& style, DWORD& exStyle) {
  style = WS_CLIPCHILDREN;
  exStyle = WS_EX_CONTROLPARENT;
  switch (border) {
    case TBorderStyle::bsNone:
      style |= WS_POPUP;
      break;
    case TBorderStyle::bsDialog:
      style |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
      exStyle |= WS_EX_DLGMODALFRAME;
      break;
    case TBorderStyle::bsToolWindow:
      style |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
      exStyle |= WS_EX_TOOLWINDOW;
      break;
    case TBorderStyle::bsSizeToolWin:
      style |= WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
      exStyle |= WS_EX_TOOLWINDOW;
      break;
    case TBorderStyle::bsSingle:
      style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
      break;
    case TBorderStyle::bsSizeable:
      style |= WS_OVERLAPPEDWINDOW;
      break;
  }
  if (stayOnTop) exStyle |= WS_EX_TOPMOST;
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

void TForm::Load() {
  const LayoutNode root = ParseLayout(LoadLayoutResource(layoutName_));
  ReadFormLayout(root);
  CreateFormWindow();
  CreateComponents(root, nullptr, this);
  CreateControls();
  for (auto& bind : componentSlots_) bind();
  if (OnCreate) {
    try {
      OnCreate(this);
    } catch (...) {
      Application().HandleException();
    }
  }
}

void TForm::ReadFormLayout(const LayoutNode& node) {
  TComponent::ReadLayout(node);
  Name = node.name;
  className_ = node.className;
  Caption = node.Text("Caption", "");
  BorderStyle = BorderStyleFromName(node.Text("BorderStyle", "bsSizeable"));
  StayOnTop = node.Text("FormStyle", "fsNormal") == "fsStayOnTop";
  ScreenCenter = node.Text("Position", "poDesigned") == "poScreenCenter";
  KeyPreview = node.Flag("KeyPreview", false);
  AutoSize = node.Flag("AutoSize", false);
  BorderWidth = static_cast<int>(node.Integer("BorderWidth", 0));
  Left = static_cast<int>(node.Integer("Left", 0));
  Top = static_cast<int>(node.Integer("Top", 0));
  ClientWidth = static_cast<int>(node.Integer("ClientWidth", 0));
  ClientHeight = static_cast<int>(node.Integer("ClientHeight", 0));
  Color = ColorFromName(node.Text("Color", "clBtnFace"), GetSysColor(COLOR_BTNFACE));
  font_ = CreateLayoutFont(node, "MS Sans Serif", -11);
  brush_.Reset(CreateSolidBrush(Color));
  OnCreate = NotifyHandler(node.Text("OnCreate", ""));
  OnShow = NotifyHandler(node.Text("OnShow", ""));
  OnDestroy = NotifyHandler(node.Text("OnDestroy", ""));
  const std::string onClose = node.Text("OnClose", "");
  if (!onClose.empty()) {
    auto it = closeHandlers_.find(onClose);
    if (it == closeHandlers_.end()) throw PlatformError("Method '" + onClose + "' not found");
    OnClose = it->second;
  }
  const std::string onKeyDown = node.Text("OnKeyDown", "");
  if (!onKeyDown.empty()) {
    auto it = keyHandlers_.find(onKeyDown);
    if (it == keyHandlers_.end()) throw PlatformError("Method '" + onKeyDown + "' not found");
    OnKeyDown = it->second;
  }
}

SIZE TForm::OuterSize() const {
  DWORD style, exStyle;
  WindowStyles(BorderStyle, StayOnTop, style, exStyle);
  RECT rect = {0, 0, ClientWidth, ClientHeight};
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  return {rect.right - rect.left + 2 * BorderWidth, rect.bottom - rect.top + 2 * BorderWidth};
}

void TForm::CreateFormWindow() {
  DWORD style, exStyle;
  WindowStyles(BorderStyle, StayOnTop, style, exStyle);
  RegisterTargetClass(className_.c_str(), LoadIconA(GetModuleHandleA(nullptr), "MAINICON"));
  const SIZE outer = OuterSize();
  window_ = CreateTargetWindow(this, className_.c_str(), Caption.c_str(), exStyle, style, Left, Top, outer.cx,
                               outer.cy, Application().Handle());
  if (!window_) throw PlatformError("Error creating window");
}

void TForm::CreateComponents(const LayoutNode& node, TComponent* parent, ControlParent* container) {
  for (const LayoutNode& child : node.children) {
    std::unique_ptr<TComponent> component = CreateComponentOfClass(child.className);
    component->Name = child.name;
    component->Owner = this;
    component->ReadLayout(child);
    TComponent* raw = component.get();
    components_.push_back(std::move(component));
    if (auto* item = dynamic_cast<TMenuItem*>(raw)) {
      if (auto* menu = dynamic_cast<TPopupMenu*>(parent)) menu->Items.push_back(item);
    }
    // A notebook holds pages and nothing else; a page lies only on a notebook.
    auto* notebook = dynamic_cast<TNotebook*>(parent);
    auto* page = dynamic_cast<TPage*>(raw);
    if (notebook && page) {
      notebook->Pages.push_back(page);
    } else if (notebook || page) {
      throw PlatformError(LayoutErrorText(child.line, "a notebook holds pages only"));
    }
    auto* control = dynamic_cast<TControl*>(raw);
    if (control) control->Parent = container;
    auto* inner = dynamic_cast<ControlParent*>(raw);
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
