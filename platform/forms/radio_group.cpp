#include "platform/forms/radio_group.h"

#include <algorithm>

#include "platform/forms/fixed_properties.h"
#include "platform/forms/layout_reader.h"

void TRadioGroup::ReadLayout(LayoutReader& node) {
  TControl::ReadLayout(node);
  Caption = node.Text("Caption", "");
  TabOrder = static_cast<int>(node.Integer("TabOrder", -1));
  ReadFont(node);
  Items = node.Strings("Items");
  initialIndex_ = static_cast<int>(node.Integer("ItemIndex", -1));
  ReadFixedProperties(node, "TRadioGroup");
}

namespace {

constexpr char kGroupBoxClass[] = "TGroupBox";

int FontHeight(HWND window, HFONT font) {
  int height = 13;
  WindowDc dc(window);
  SelectionGuard select(dc.Get(), font);
  TEXTMETRICA metrics;
  if (GetTextMetricsA(dc.Get(), &metrics)) height = metrics.tmHeight;
  return height;
}

}  // namespace

// A group box paints only its frame and caption; its inside is filled here with
// the form's colour, or it would show whatever was on the screen before.
LRESULT TRadioGroup::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageA(GetParent(window), WM_CTLCOLORSTATIC, wParam, reinterpret_cast<LPARAM>(window)));
    RECT r;
    GetClientRect(window, &r);
    if (brush) FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
    return 1;
  }
  return CallWindowProcA(buttonProc_, window, message, wParam, lParam);
}

void TRadioGroup::WindowsGone() noexcept {
  TControl::WindowsGone();
  buttons_.clear();
}

RECT TRadioGroup::ButtonBounds(int i, int textHeight) const {
  const int count = static_cast<int>(Items.size());
  const int room = Height - textHeight - 5;
  const int itemHeight = room / count;
  const int topMargin = textHeight + 1 + (room % count) / 2;
  // Inset by 8 pixels of a 96-dpi screen.
  const int inset = ScaleToDpi(8, Dpi());
  const int top = Top + topMargin + i * itemHeight;
  return {Left + inset, top, Left + Width - inset, top + itemHeight};
}

void TRadioGroup::CreateHandle(ControlParent& parent) {
  HFONT font = Font(parent);
  const int textHeight = FontHeight(parent.ParentHandle(), font);
  const int count = static_cast<int>(Items.size());
  // The buttons come first, so they lie above the group box and its painting
  // (clipped to what its siblings leave) never covers them.
  for (int i = 0; i < count; ++i) {
    DWORD style = BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
    const int id = Owner ? Owner->NextControlId() : 0;
    const RECT r = ButtonBounds(i, textHeight);
    HWND button = CreateWindowExA(0, "BUTTON", Items[i].c_str(), WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                  r.right - r.left, r.bottom - r.top, parent.ParentHandle(),
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                                  nullptr);
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    buttons_.push_back(button);
  }
  buttonProc_ = RegisterTargetSuperclass(kGroupBoxClass, "BUTTON");
  if (!controlId_ && Owner) controlId_ = Owner->NextControlId();
  box_.Create(kGroupBoxClass, Caption.c_str(), 0, ChildStyle(BS_GROUPBOX | WS_GROUP | WS_CLIPSIBLINGS), Left, Top,
              Width, Height, parent.ParentHandle(), controlId_);
  window_ = box_.Get();
  if (window_) SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SetItemIndex(initialIndex_);
}

void TRadioGroup::ScaleTo(int dpi) {
  TControl::ScaleTo(dpi);
  if (!Parent || buttons_.empty()) return;
  HFONT font = Font(*Parent);
  const int textHeight = FontHeight(Parent->ParentHandle(), font);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    SendMessageA(buttons_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    const RECT r = ButtonBounds(static_cast<int>(i), textHeight);
    MoveWindow(buttons_[i], r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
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

HWND TRadioGroup::FocusWindow() const {
  int index = ItemIndex();
  return buttons_.empty() ? window_ : buttons_[index < 0 ? 0 : static_cast<std::size_t>(index)];
}
