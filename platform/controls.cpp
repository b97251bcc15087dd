#include "platform/controls.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/layout.h"

FontHandle CreateLayoutFont(const LayoutNode& node, const char* defaultName, int defaultHeight) {
  const std::string name = node.Text("FontName", defaultName);
  const int height = static_cast<int>(node.Integer("FontHeight", defaultHeight));
  return FontHandle(CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                name.c_str()));
}

COLORREF ColorFromName(const std::string& name, COLORREF fallback) {
  if (name == "clBtnFace") return GetSysColor(COLOR_BTNFACE);
  if (name == "clWindow") return GetSysColor(COLOR_WINDOW);
  if (name == "clWindowText") return GetSysColor(COLOR_WINDOWTEXT);
  if (name == "clNavy") return RGB(0, 0, 128);
  if (name == "clWhite") return RGB(255, 255, 255);
  if (name == "clBlack") return RGB(0, 0, 0);
  return fallback;
}

// TControl

namespace {

struct CursorName {
  const char* name;
  TCursor cursor;
  const char* system;  // IDC_ resource of the system's cursor
};

const CursorName kCursors[] = {
    {"crDefault", crDefault, nullptr},        {"crNone", crNone, nullptr},
    {"crArrow", crArrow, IDC_ARROW},          {"crCross", crCross, IDC_CROSS},
    {"crIBeam", crIBeam, IDC_IBEAM},          {"crSizeNESW", crSizeNESW, IDC_SIZENESW},
    {"crSizeNS", crSizeNS, IDC_SIZENS},       {"crSizeNWSE", crSizeNWSE, IDC_SIZENWSE},
    {"crSizeWE", crSizeWE, IDC_SIZEWE},       {"crUpArrow", crUpArrow, IDC_UPARROW},
    {"crHourGlass", crHourGlass, IDC_WAIT},   {"crNo", crNo, IDC_NO},
    {"crAppStart", crAppStart, IDC_APPSTARTING}, {"crHelp", crHelp, IDC_HELP},
    {"crHandPoint", crHandPoint, IDC_HAND},   {"crSizeAll", crSizeAll, IDC_SIZEALL},
};

TAlign AlignFromName(const std::string& name) {
  if (name == "alTop") return TAlign::alTop;
  if (name == "alBottom") return TAlign::alBottom;
  if (name == "alLeft") return TAlign::alLeft;
  if (name == "alRight") return TAlign::alRight;
  if (name == "alClient") return TAlign::alClient;
  return TAlign::alNone;
}

int Constrained(int value, int least, int most) {
  if (most > 0 && value > most) value = most;
  if (least > 0 && value < least) value = least;
  return value;
}

}  // namespace

TCursor CursorFromLayout(const LayoutNode& node, TCursor fallback) {
  const LayoutValue* value = node.Find("Cursor");
  if (!value) return fallback;
  if (value->kind == LayoutValue::Kind::Integer) return static_cast<TCursor>(value->integer);
  for (const CursorName& c : kCursors) {
    if (value->text == c.name) return c.cursor;
  }
  throw PlatformError(LayoutErrorText(value->line, "unknown cursor " + value->text));
}

HCURSOR SystemCursor(TCursor cursor) {
  for (const CursorName& c : kCursors) {
    if (c.cursor == cursor) return c.system ? LoadCursorA(nullptr, c.system) : nullptr;
  }
  return nullptr;
}

void TControl::ReadLayout(const LayoutNode& node) {
  TComponent::ReadLayout(node);
  Constraints.MinWidth = static_cast<int>(node.Integer("Constraints.MinWidth", 0));
  Constraints.MinHeight = static_cast<int>(node.Integer("Constraints.MinHeight", 0));
  Constraints.MaxWidth = static_cast<int>(node.Integer("Constraints.MaxWidth", 0));
  Constraints.MaxHeight = static_cast<int>(node.Integer("Constraints.MaxHeight", 0));
  SetBounds(static_cast<int>(node.Integer("Left", Left)), static_cast<int>(node.Integer("Top", Top)),
            static_cast<int>(node.Integer("Width", Width)), static_cast<int>(node.Integer("Height", Height)));
  TabOrder = static_cast<int>(node.Integer("TabOrder", -1));
  Caption = node.Text("Caption", "");
  Align = AlignFromName(node.Text("Align", "alNone"));
  if (node.Find("Anchors")) {
    Anchors = 0;
    for (const std::string& anchor : node.Strings("Anchors")) {
      if (anchor == "akLeft") Anchors |= akLeft;
      if (anchor == "akTop") Anchors |= akTop;
      if (anchor == "akRight") Anchors |= akRight;
      if (anchor == "akBottom") Anchors |= akBottom;
    }
  }
  Cursor = CursorFromLayout(node, Cursor);
  Hint = node.Text("Hint", Hint);
  ShowHint = node.Flag("ShowHint", ShowHint);
  visible_ = node.Flag("Visible", visible_);
  enabled_ = node.Flag("Enabled", enabled_);
  if (Owner) {
    OnClick = Owner->NotifyHandler(node.Text("OnClick", ""));
    OnDblClick = Owner->NotifyHandler(node.Text("OnDblClick", ""));
    OnMouseDown = Owner->MouseHandler(node.Text("OnMouseDown", ""));
    OnMouseUp = Owner->MouseHandler(node.Text("OnMouseUp", ""));
    OnMouseMove = Owner->MouseMoveHandler(node.Text("OnMouseMove", ""));
  }
  if (node.Find("FontName") || node.Find("FontHeight")) ownFont_ = CreateLayoutFont(node, "MS Sans Serif", -11);
}

HWND TControl::CreateChild(const char* className, const char* text, DWORD style, int x, int y, int width,
                           int height, ControlParent& parent) {
  if (!controlId_ && Owner) controlId_ = Owner->NextControlId();
  style |= WS_CHILD | (visible_ ? WS_VISIBLE : 0) | (enabled_ ? 0 : WS_DISABLED);
  HWND window = CreateWindowExA(0, className, text, style, x, y, width, height, parent.ParentHandle(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId_)),
                                GetModuleHandleA(nullptr), nullptr);
  if (window) SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(Font(parent)), FALSE);
  return window;
}

bool TControl::Owns(HWND window) const { return window && window == window_; }

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::SetFocus() {
  if (Owner) Owner->SetActiveControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  Width = Constrained(width, Constraints.MinWidth, Constraints.MaxWidth);
  Height = Constrained(height, Constraints.MinHeight, Constraints.MaxHeight);
  if (window_) MoveWindow(window_, Left, Top, Width, Height, TRUE);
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

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

// TButton

void TButton::ReadLayout(const LayoutNode& node) {
  TControl::ReadLayout(node);
  Default = node.Flag("Default", false);
  Cancel = node.Flag("Cancel", false);
}

void TButton::CreateHandle(ControlParent& parent) {
  DWORD style = WS_TABSTOP | WS_GROUP | (Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  window_ = CreateChild("BUTTON", Caption.c_str(), style, Left, Top, Width, Height, parent);
}

// TLabel

void TLabel::ReadLayout(const LayoutNode& node) {
  TControl::ReadLayout(node);
  WordWrap = node.Flag("WordWrap", false);
}

void TLabel::CreateHandle(ControlParent& parent) {
  DWORD style = WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
  window_ = CreateChild("STATIC", Caption.c_str(), style, Left, Top, Width, Height, parent);
}

void TLabel::SetCaption(const std::string& caption) {
  Caption = caption;
  if (window_) SetWindowTextA(window_, Caption.c_str());
}

// TBevel

void TBevel::CreateHandle(ControlParent& parent) {
  window_ = CreateChild("STATIC", "", SS_ETCHEDHORZ, Left, Top + Height - 2, Width, 2, parent);
}

// TRadioGroup: a group box with its radio buttons as siblings on the form, so the
// dialog manager's Tab and arrow keys reach them without a nested parent.

void TRadioGroup::ReadLayout(const LayoutNode& node) {
  TControl::ReadLayout(node);
  Items = node.Strings("Items");
  initialIndex_ = static_cast<int>(node.Integer("ItemIndex", -1));
}

namespace {

constexpr char kOriginalProcProperty[] = "FotoscattoGroupBoxProc";

// A group box paints only its frame and caption; its inside is filled here with
// the form's colour, or it would show whatever was on the screen before.
LRESULT CALLBACK GroupBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto original = reinterpret_cast<WNDPROC>(GetPropA(window, kOriginalProcProperty));
  if (message == WM_ERASEBKGND) {
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageA(GetParent(window), WM_CTLCOLORSTATIC, wParam, reinterpret_cast<LPARAM>(window)));
    RECT r;
    GetClientRect(window, &r);
    if (brush) FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
    return 1;
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    RemovePropA(window, kOriginalProcProperty);
  }
  return CallWindowProcA(original, window, message, wParam, lParam);
}

int FontHeight(HWND window, HFONT font) {
  int height = 13;
  WindowDc dc(window);
  SelectionGuard select(dc.Get(), font);
  TEXTMETRICA metrics;
  if (GetTextMetricsA(dc.Get(), &metrics)) height = metrics.tmHeight;
  return height;
}

}  // namespace

void TRadioGroup::CreateHandle(ControlParent& parent) {
  HFONT font = Font(parent);
  const int textHeight = FontHeight(parent.ParentHandle(), font);
  const int count = static_cast<int>(Items.size());
  // The buttons come first, so they lie above the group box and its painting
  // (clipped to what its siblings leave) never covers them.
  if (count > 0) {
    const int room = Height - textHeight - 5;
    const int itemHeight = room / count;
    const int topMargin = textHeight + 1 + (room % count) / 2;
    for (int i = 0; i < count; ++i) {
      DWORD style = BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
      const int id = Owner ? Owner->NextControlId() : 0;
      HWND button = CreateWindowExA(0, "BUTTON", Items[i].c_str(), WS_CHILD | WS_VISIBLE | style, Left + 8,
                                    Top + topMargin + i * itemHeight, Width - 16, itemHeight, parent.ParentHandle(),
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                                    nullptr);
      SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      buttons_.push_back(button);
    }
  }
  window_ = CreateChild("BUTTON", Caption.c_str(), BS_GROUPBOX | WS_GROUP | WS_CLIPSIBLINGS, Left, Top, Width,
                        Height, parent);
  if (window_) {
    SetPropA(window_, kOriginalProcProperty, reinterpret_cast<HANDLE>(GetWindowLongPtrA(window_, GWLP_WNDPROC)));
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GroupBoxProc));
  }
  SetItemIndex(initialIndex_);
}

bool TRadioGroup::Owns(HWND window) const {
  return window && (window == window_ || std::find(buttons_.begin(), buttons_.end(), window) != buttons_.end());
}

int TRadioGroup::ItemIndex() const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (SendMessageA(buttons_[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
  }
  return -1;
}

void TRadioGroup::SetItemIndex(int index) {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    SendMessageA(buttons_[i], BM_SETCHECK, static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
    // Only the checked button is a tab stop, as in a dialog's radio group.
    LONG style = GetWindowLongA(buttons_[i], GWL_STYLE);
    bool stop = static_cast<int>(i) == index || (index < 0 && i == 0);
    SetWindowLongA(buttons_[i], GWL_STYLE, stop ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
  }
}

void TRadioGroup::FocusSelected() {
  int index = ItemIndex();
  HWND target = buttons_.empty() ? window_ : buttons_[index < 0 ? 0 : static_cast<std::size_t>(index)];
  ::SetFocus(target);
}

// TTimer

void TTimer::ReadLayout(const LayoutNode& node) {
  TComponent::ReadLayout(node);
  Interval = static_cast<unsigned>(node.Integer("Interval", 1000));
  enabled_ = node.Flag("Enabled", true);
  if (Owner) OnTimer = Owner->NotifyHandler(node.Text("OnTimer", ""));
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!Owner || !Owner->Handle()) return;
  if (id_) Owner->StopTimer(id_);
  id_ = 0;
  if (enabled_ && Interval > 0 && OnTimer) id_ = Owner->StartTimer(Interval, [this] { OnTimer(this); });
}

TTimer::~TTimer() {
  if (id_ && Owner) Owner->StopTimer(id_);
}
