#include "platform/forms/container.h"

#include "platform/base/error.h"
#include "platform/forms/layout_reader.h"

// ContainerWindow

ContainerWindow::~ContainerWindow() {
  // The windowless controls go before the window they paint on.
  windowless_.Clear();
  owned_.Reset();
  window_ = nullptr;
}

void ContainerWindow::CreateContainer(const char* className, ControlParent& parent, bool visible) {
  RegisterTargetClass(className);
  font_ = Font(parent);
  DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (visible && Visible() ? WS_VISIBLE : 0);
  owned_.Create(className, Caption.c_str(), WS_EX_CONTROLPARENT, style, Left, Top, Width, Height,
                parent.ParentHandle());
  window_ = owned_.Get();
  if (!window_) throw PlatformError("Error creating window");
}

void ContainerWindow::ScaleTo(int dpi) {
  TControl::ScaleTo(dpi);
  if (window_ && Parent) font_ = Font(*Parent);
}

void ContainerWindow::WindowDestroyed() noexcept {
  window_ = nullptr;
  windowless_.WindowGone();
}

LRESULT ContainerWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (windowless_.RouteMessage(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return SendMessageA(GetParent(window), message, wParam, lParam);
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(window, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_PAINT: {
      PaintDc paint(window);
      windowless_.Paint(paint.Get(), paint.Area());
      return 0;
    }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// TPage

void TPage::ReadLayout(LayoutReader& node) {
  // Only its name: its bounds and its showing come from its notebook.
  TComponent::ReadLayout(node);
  Caption = node.Text("Caption", "");
}

void TPage::ScaleTo(int dpi) {
  ContainerWindow::ScaleTo(dpi);
  CoverNotebook();
}

void TPage::CoverNotebook() {
  if (!Parent || !Parent->ParentHandle()) return;
  RECT r;
  GetClientRect(Parent->ParentHandle(), &r);
  SetBounds(0, 0, r.right, r.bottom);
}

void TPage::CreateHandle(ControlParent& parent) {
  // A page covers its notebook and shows only while it is the active one.
  RECT r;
  GetClientRect(parent.ParentHandle(), &r);
  Left = Top = 0;
  Width = r.right;
  Height = r.bottom;
  bool active = true;
  if (auto* notebook = dynamic_cast<TNotebook*>(&parent)) active = notebook->ActivePage() == Caption;
  CreateContainer("TPage", parent, active);
}

// TNotebook

void TNotebook::ReadLayout(LayoutReader& node) {
  ContainerWindow::ReadLayout(node);
  TabOrder = static_cast<int>(node.Integer("TabOrder", -1));
  pageIndex_ = static_cast<int>(node.Integer("PageIndex", 0));
}

void TNotebook::CreateHandle(ControlParent& parent) { CreateContainer("TNotebook", parent, true); }

void TNotebook::SetPageIndex(int index) {
  if (index == pageIndex_ || index < 0 || index >= static_cast<int>(Pages.size())) return;
  TPage* previous = pageIndex_ >= 0 && pageIndex_ < static_cast<int>(Pages.size()) ? Pages[pageIndex_] : nullptr;
  pageIndex_ = index;
  TPage* next = Pages[index];
  if (next->Handle()) ShowWindow(next->Handle(), SW_SHOWNA);
  if (previous && previous->Handle()) {
    previous->Windowless().HideHint();
    ShowWindow(previous->Handle(), SW_HIDE);
  }
}

std::string TNotebook::ActivePage() const {
  return pageIndex_ >= 0 && pageIndex_ < static_cast<int>(Pages.size()) ? Pages[pageIndex_]->Caption : "";
}

void TNotebook::SetActivePage(const std::string& name) {
  for (std::size_t i = 0; i < Pages.size(); ++i) {
    if (Pages[i]->Caption == name) {
      SetPageIndex(static_cast<int>(i));
      return;
    }
  }
}
