#include "platform/form.h"

#include <algorithm>

#include "platform/component_classes.h"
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

TNotifyEvent TForm::NotifyHandler(const std::string& name) const {
  if (name.empty()) return nullptr;
  auto it = notifyHandlers_.find(name);
  if (it == notifyHandlers_.end()) throw PlatformError("Method '" + name + "' not found");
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
  CreateComponents(root, nullptr);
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

void TForm::CreateFormWindow() {
  DWORD style, exStyle;
  WindowStyles(BorderStyle, StayOnTop, style, exStyle);
  RECT rect = {0, 0, ClientWidth, ClientHeight};
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  RegisterTargetClass(className_.c_str(), LoadIconA(GetModuleHandleA(nullptr), "MAINICON"));
  window_ = CreateTargetWindow(this, className_.c_str(), Caption.c_str(), exStyle, style, Left, Top,
                               rect.right - rect.left, rect.bottom - rect.top, Application().Handle());
  if (!window_) throw PlatformError("Error creating window");
}

void TForm::CreateComponents(const LayoutNode& node, TComponent* parent) {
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
    CreateComponents(child, raw);
  }
  if (parent) return;

  // Windows are made in tab order, which is also the dialog manager's order;
  // controls that take no tab stop come first, as the layout lists them.
  std::vector<TControl*> controls;
  for (const auto& c : components_) {
    if (auto* control = dynamic_cast<TControl*>(c.get())) controls.push_back(control);
  }
  std::stable_sort(controls.begin(), controls.end(), [](const TControl* a, const TControl* b) {
    return (a->TabOrder < 0 ? -1 : a->TabOrder) < (b->TabOrder < 0 ? -1 : b->TabOrder);
  });
  for (TControl* control : controls) control->CreateHandle(*this);
  for (const auto& c : components_) {
    if (auto* menu = dynamic_cast<TPopupMenu*>(c.get())) menu->Build();
    if (auto* timer = dynamic_cast<TTimer*>(c.get())) timer->SetEnabled(timer->Enabled());
  }
}

