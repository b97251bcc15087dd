#include "platform/form.h"

#include <algorithm>
#include <map>

#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/image.h"
#include "platform/menu.h"

namespace {

std::map<std::string, ComponentFactory>& ComponentClasses() {
  static std::map<std::string, ComponentFactory> classes = {
      {"TButton", [] { return std::make_unique<TButton>(); }},
      {"TLabel", [] { return std::make_unique<TLabel>(); }},
      {"TBevel", [] { return std::make_unique<TBevel>(); }},
      {"TRadioGroup", [] { return std::make_unique<TRadioGroup>(); }},
      {"TTimer", [] { return std::make_unique<TTimer>(); }},
      {"TImage", [] { return std::make_unique<TImage>(); }},
      {"TPopupMenu", [] { return std::make_unique<TPopupMenu>(); }},
      {"TMenuItem", [] { return std::make_unique<TMenuItem>(); }},
      {"TSavePictureDialog", [] { return std::make_unique<TSavePictureDialog>(); }},
      {"TPrinterSetupDialog", [] { return std::make_unique<TPrinterSetupDialog>(); }},
  };
  return classes;
}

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

void RegisterComponentClass(const std::string& className, ComponentFactory factory) {
  ComponentClasses()[className] = std::move(factory);
}

std::string LoadLayoutResource(const std::string& name) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC info = FindResourceA(module, name.c_str(), "LAYOUT");
  HGLOBAL data = info ? LoadResource(module, info) : nullptr;
  const void* bytes = data ? LockResource(data) : nullptr;
  if (!bytes) throw PlatformError("Resource " + name + " not found");
  return std::string(static_cast<const char*>(bytes), SizeofResource(module, info));
}

TForm::TForm(std::string layoutName) : layoutName_(std::move(layoutName)) {}

void TForm::BeforeDestruction() {
  if (destroying_) return;
  destroying_ = true;
  if (OnDestroy) {
    try {
      OnDestroy(this);
    } catch (...) {
      Application().HandleException();
    }
  }
  components_.clear();
  timers_.clear();
}

TForm::~TForm() {
  components_.clear();
  if (window_) {
    DetachTarget(window_);
    DestroyWindow(window_);
  }
}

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
    auto factory = ComponentClasses().find(child.className);
    if (factory == ComponentClasses().end()) throw PlatformError("Class " + child.className + " not found");
    std::unique_ptr<TComponent> component = factory->second();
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
  for (TControl* control : controls) control->CreateHandle(window_, font_.Get());
  for (const auto& c : components_) {
    if (auto* menu = dynamic_cast<TPopupMenu*>(c.get())) menu->Build();
    if (auto* timer = dynamic_cast<TTimer*>(c.get())) timer->SetEnabled(timer->Enabled());
  }
}

int TForm::Width() const {
  RECT r;
  return window_ && GetWindowRect(window_, &r) ? r.right - r.left : ClientWidth;
}

int TForm::Height() const {
  RECT r;
  return window_ && GetWindowRect(window_, &r) ? r.bottom - r.top : ClientHeight;
}

void TForm::SetBounds(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  if (window_) SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TForm::Visible() const { return window_ && IsWindowVisible(window_); }

void TForm::PlaceOnFirstShow() {
  if (shownBefore_) return;
  shownBefore_ = true;
  if (ScreenCenter) {
    const int left = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - Width()) / 2);
    const int top = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2);
    SetBounds(left, top, Width(), Height());
  }
}

void TForm::Show() {
  if (Visible()) {
    SetForegroundWindow(window_);
    return;
  }
  PlaceOnFirstShow();
  if (OnShow) OnShow(this);
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  ApplyFocus();
}

void TForm::Hide() {
  if (window_) ShowWindow(window_, SW_HIDE);
}

void TForm::SetActiveControl(TControl* control) {
  activeControl_ = control;
  if (Visible()) ApplyFocus();
}

void TForm::ApplyFocus() {
  if (!activeControl_) return;
  if (auto* group = dynamic_cast<TRadioGroup*>(activeControl_)) {
    group->FocusSelected();
  } else if (activeControl_->Handle()) {
    ::SetFocus(activeControl_->Handle());
  }
}

namespace {

struct DisabledWindows {
  HWND except;
  std::vector<HWND> windows;
};

BOOL CALLBACK DisableOne(HWND window, LPARAM param) {
  auto* state = reinterpret_cast<DisabledWindows*>(param);
  if (window != state->except && IsWindowVisible(window) && IsWindowEnabled(window)) {
    try {
      state->windows.push_back(window);
    } catch (...) {
      return FALSE;  // out of memory: leave the rest enabled rather than unwind through Windows
    }
    EnableWindow(window, FALSE);
  }
  return TRUE;
}

}  // namespace

int TForm::ShowModal() {
  if (Visible() || modal_) throw PlatformError("Cannot make a visible window modal");
  if (GetCapture()) SendMessageA(GetCapture(), WM_CANCELMODE, 0, 0);
  ReleaseCapture();

  // The other windows of the program take no input while this one is up.
  DisabledWindows disabled{window_, {}};
  EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&disabled));
  HWND previousActive = GetActiveWindow();

  modal_ = true;
  ModalResult = mrNone;
  struct Restore {
    TForm* form;
    DisabledWindows& disabled;
    HWND previous;
    ~Restore() {
      for (HWND w : disabled.windows) {
        if (IsWindow(w)) EnableWindow(w, TRUE);
      }
      form->modal_ = false;
      form->Hide();
      if (previous && IsWindow(previous)) SetActiveWindow(previous);
    }
  } restore{this, disabled, previousActive};

  Show();
  TApplication& app = Application();
  while (ModalResult == mrNone) {
    app.HandleMessage();
    if (app.Terminated()) ModalResult = mrCancel;
  }
  TCloseAction action = TCloseAction::caHide;
  DoClose(action);
  if (action == TCloseAction::caFree) Release();
  return ModalResult;
}

void TForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TForm::Close() {
  if (modal_) {
    ModalResult = mrCancel;
    return;
  }
  TCloseAction action = TCloseAction::caHide;
  DoClose(action);
  if (action == TCloseAction::caNone) return;
  if (Application().MainForm() == this) {
    Application().Terminate();
  } else if (action == TCloseAction::caHide) {
    Hide();
  } else if (action == TCloseAction::caMinimize) {
    ShowWindow(window_, SW_MINIMIZE);
  } else {
    Release();
  }
}

void TForm::Release() { Application().Release(this); }

UINT_PTR TForm::StartTimer(unsigned milliseconds, std::function<void()> tick) {
  const UINT_PTR id = nextTimerId_++;
  timers_[id] = std::move(tick);
  if (window_) SetTimer(window_, id, milliseconds, nullptr);
  return id;
}

void TForm::StopTimer(UINT_PTR id) {
  if (window_) KillTimer(window_, id);
  timers_.erase(id);
}

bool TForm::PreviewKey(MSG& message) {
  if (!KeyPreview || !OnKeyDown || (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)) {
    return false;
  }
  WORD key = static_cast<WORD>(message.wParam);
  unsigned shift = (GetKeyState(VK_SHIFT) < 0 ? 1u : 0u) | (GetKeyState(VK_MENU) < 0 ? 2u : 0u) |
                   (GetKeyState(VK_CONTROL) < 0 ? 4u : 0u);
  OnKeyDown(this, key, shift);
  if (key == 0) return true;  // the handler consumed it
  message.wParam = key;
  return false;
}

TControl* TForm::ControlForWindow(HWND window) const {
  for (const auto& c : components_) {
    if (auto* control = dynamic_cast<TControl*>(c.get()); control && control->Owns(window)) return control;
  }
  return nullptr;
}

TButton* TForm::DefaultButton() const {
  for (const auto& c : components_) {
    if (auto* b = dynamic_cast<TButton*>(c.get()); b && b->Default) return b;
  }
  return nullptr;
}

TButton* TForm::CancelButton() const {
  for (const auto& c : components_) {
    if (auto* b = dynamic_cast<TButton*>(c.get()); b && b->Cancel) return b;
  }
  return nullptr;
}

TMenuItem* TForm::MenuItemForId(int id) const {
  for (const auto& c : components_) {
    if (auto* menu = dynamic_cast<TPopupMenu*>(c.get())) {
      if (TMenuItem* item = menu->ItemForCommand(id)) return item;
    }
  }
  return nullptr;
}

LRESULT TForm::CommandMessage(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (lParam) {
    TControl* control = ControlForWindow(reinterpret_cast<HWND>(lParam));
    if (control && code == BN_CLICKED && dynamic_cast<TButton*>(control)) control->Click();
    return 0;
  }
  if (id == IDCANCEL) {
    if (TButton* cancel = CancelButton()) cancel->Click();
  } else if (id == IDOK) {
    if (TButton* ok = DefaultButton()) ok->Click();
  } else if (TMenuItem* item = MenuItemForId(id)) {
    item->Click();
  }
  return 0;
}

LRESULT TForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto own = messageHandlers_.find(message);
  if (own != messageHandlers_.end()) return own->second(wParam, lParam);

  switch (message) {
    case WM_COMMAND:
      return CommandMessage(wParam, lParam);
    case DM_GETDEFID: {
      // Enter presses the focused push button, otherwise the default one.
      TControl* focused = ControlForWindow(GetFocus());
      TButton* button = dynamic_cast<TButton*>(focused);
      if (!button) button = DefaultButton();
      if (button && button->Handle()) return MAKELRESULT(button->controlId_, DC_HASDEFID);
      return 0;
    }
    case WM_CLOSE:
      Close();
      return 0;
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(window, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush_.Get());
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetBkColor(reinterpret_cast<HDC>(wParam), Color);
      return reinterpret_cast<LRESULT>(brush_.Get());
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(window, focus)) savedFocus_ = focus;
      } else if (savedFocus_ && IsWindow(savedFocus_)) {
        ::SetFocus(savedFocus_);
        return 0;
      }
      break;
    case WM_TIMER: {
      auto timer = timers_.find(wParam);
      if (timer == timers_.end()) break;
      std::function<void()> tick = timer->second;  // the tick may stop its own timer
      tick();
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      struct EndPaintGuard {
        HWND window;
        PAINTSTRUCT& ps;
        ~EndPaintGuard() { EndPaint(window, &ps); }
      } end{window, ps};
      for (const auto& c : components_) {
        if (auto* graphic = dynamic_cast<TGraphicControl*>(c.get())) {
          RECT bounds = {graphic->Left, graphic->Top, graphic->Left + graphic->Width, graphic->Top + graphic->Height};
          RECT overlap;
          if (IntersectRect(&overlap, &bounds, &ps.rcPaint)) graphic->Paint(dc);
        }
      }
      return 0;
    }
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wParam) Application().EndSession();
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
