#include "platform/forms/hints.h"

#include <cstddef>

#include "platform/win32/dpi.h"

namespace {

constexpr char kHintClass[] = "THintWindow";

enum : UINT_PTR { kShowTimer = 1, kLeaveTimer, kPopTimer };

// The pointer is checked this often while a hint waits or shows, so that it goes
// when the pointer leaves for another window, which sends no move here.
constexpr UINT kLeaveCheckMs = 100;
// Where the system's tooltip puts its text: this far below the pointer, the
// frame around it, with these margins, in pixels of a 96-dpi screen.
constexpr int kBelowPointer = 20;
constexpr int kMarginX = 2, kMarginY = 2;

// The system tooltip's pauses, from the double-click time: before the first
// hint, before the next one while a hint shows, and how long one shows.
UINT InitialDelay() { return GetDoubleClickTime(); }
UINT ReshowDelay() { return GetDoubleClickTime() / 5; }
UINT PopDelay() { return GetDoubleClickTime() * 10; }

// The font of the system's tooltips: the status font of the non-client metrics,
// which are those of the system's DPI, at the DPI of the form's monitor. The
// record's first size is the one every version of Windows takes.
HFONT HintFont(int dpi) {
  NONCLIENTMETRICSA metrics = {};
  metrics.cbSize = offsetof(NONCLIENTMETRICSA, lfMessageFont) + sizeof(LOGFONTA);
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return nullptr;
  const int systemDpi = SystemDpi();
  if (dpi != systemDpi) metrics.lfStatusFont.lfHeight = MulDiv(metrics.lfStatusFont.lfHeight, dpi, systemDpi);
  return CreateFontIndirectA(&metrics.lfStatusFont);
}

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

void WindowlessHints::Create(HWND window, const std::vector<HintTool>& tools) {
  HWND form = GetAncestor(window, GA_ROOT);
  if (!form) return;
  RegisterTargetClass(kHintClass);
  dpi_ = WindowDpi(form);
  font_.Reset(HintFont(dpi_));
  // Clipped by its siblings, above which it shows, and hidden until a hint is due.
  if (!hint_.Create(kHintClass, "", WS_EX_NOPARENTNOTIFY, WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, form)) return;
  window_ = window;
  Update(window, tools);
}

void WindowlessHints::Update(HWND window, const std::vector<HintTool>& tools) {
  if (!window || !hint_) return;
  window_ = window;
  bool same = tools.size() == tools_.size();
  for (std::size_t i = 0; same && i < tools.size(); ++i) {
    same = EqualRect(&tools[i].bounds, &tools_[i].bounds) && tools_[i].text == tools[i].text;
  }
  if (same) return;
  Hide();
  tools_.clear();
  for (const HintTool& tool : tools) tools_.push_back({tool.bounds, tool.text});
}

int WindowlessHints::ToolAt(POINT at) const {
  for (std::size_t i = 0; i < tools_.size(); ++i) {
    if (Inside(tools_[i].bounds, at)) return static_cast<int>(i);
  }
  return -1;
}

int WindowlessHints::ToolUnderPointer() const {
  POINT at;
  if (!window_ || !GetCursorPos(&at)) return -1;
  HWND under = WindowFromPoint(at);
  if (under != window_ && under != hint_.Get()) return -1;
  ScreenToClient(window_, &at);
  return ToolAt(at);
}

void WindowlessHints::MouseMoved(POINT at) {
  if (!hint_) return;
  // Windows sends a move with the same position when a window shows or goes
  // under a pointer at rest: that is no move of the user's.
  if (at.x == lastMove_.x && at.y == lastMove_.y) return;
  lastMove_ = at;
  const int tool = ToolAt(at);
  if (tool != popped_) popped_ = -1;
  if (tool == shown_ && shown_ >= 0) return;
  if (shown_ >= 0) {
    // From one hint straight to another: the next one follows after a short pause.
    Hide();
    if (tool >= 0) Wait(tool, ReshowDelay());
    return;
  }
  if (tool < 0 || tool == popped_) {
    Hide();
    return;
  }
  Wait(tool, InitialDelay());
}

void WindowlessHints::Wait(int tool, UINT delay) {
  pending_ = tool;
  SetTimer(hint_.Get(), kShowTimer, delay, nullptr);
  SetTimer(hint_.Get(), kLeaveTimer, kLeaveCheckMs, nullptr);
}

void WindowlessHints::Show(int tool) {
  HWND form = GetParent(hint_.Get());
  // The form may have moved to a monitor of another scale since.
  if (WindowDpi(form) != dpi_) {
    dpi_ = WindowDpi(form);
    font_.Reset(HintFont(dpi_));
  }
  const std::string& text = tools_[tool].text;
  RECT textBox = {0, 0, 0, 0};
  {
    WindowDc dc(hint_.Get());
    if (!dc) return;
    SelectionGuard font(dc.Get(), font_ ? font_.Get() : GetStockObject(DEFAULT_GUI_FONT));
    DrawTextA(dc.Get(), text.c_str(), -1, &textBox, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  }
  const int marginX = ScaleToDpi(kMarginX, dpi_), marginY = ScaleToDpi(kMarginY, dpi_);
  const int width = textBox.right + 2 * (1 + marginX), height = textBox.bottom + 2 * (1 + marginY);
  // Below and right of the pointer, in the form's client area, moved left or up
  // where it would cross the area's edge.
  POINT at;
  GetCursorPos(&at);
  ScreenToClient(form, &at);
  RECT client;
  GetClientRect(form, &client);
  int left = at.x - 1, top = at.y + ScaleToDpi(kBelowPointer, dpi_) - 1;
  if (left + width > client.right) left = client.right - width;
  if (top + height > client.bottom) top = client.bottom - height;
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  shown_ = tool;
  pending_ = -1;
  SetWindowTextA(hint_.Get(), text.c_str());
  SetWindowPos(hint_.Get(), HWND_TOP, left, top, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(hint_.Get(), nullptr, TRUE);
  SetTimer(hint_.Get(), kPopTimer, PopDelay(), nullptr);
  SetTimer(hint_.Get(), kLeaveTimer, kLeaveCheckMs, nullptr);
}

void WindowlessHints::Hide() {
  pending_ = shown_ = -1;
  if (!hint_) return;
  KillTimer(hint_.Get(), kShowTimer);
  KillTimer(hint_.Get(), kLeaveTimer);
  KillTimer(hint_.Get(), kPopTimer);
  if (IsWindowVisible(hint_.Get())) ShowWindow(hint_.Get(), SW_HIDE);
}

void WindowlessHints::Clear() {
  hint_.Reset();
  tools_.clear();
  pending_ = shown_ = popped_ = -1;
  window_ = nullptr;
}

void WindowlessHints::WindowGone() noexcept {
  window_ = nullptr;
  Hide();
}

void WindowlessHints::Paint() {
  PaintDc paint(hint_.Get());
  HDC dc = paint.Get();
  RECT box;
  GetClientRect(hint_.Get(), &box);
  FillRect(dc, &box, GetSysColorBrush(COLOR_INFOBK));
  FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWFRAME));
  if (shown_ < 0) return;
  SelectionGuard font(dc, font_ ? font_.Get() : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  InflateRect(&box, -(1 + ScaleToDpi(kMarginX, dpi_)), -(1 + ScaleToDpi(kMarginY, dpi_)));
  DrawTextA(dc, tools_[shown_].text.c_str(), -1, &box, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
}

LRESULT WindowlessHints::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST:
      // The mouse goes to the control beneath, as if the hint were not there.
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_TIMER:
      switch (wParam) {
        case kShowTimer: {
          KillTimer(window, kShowTimer);
          const int tool = pending_;
          if (tool >= 0 && ToolUnderPointer() == tool) {
            Show(tool);
          } else {
            Hide();
          }
          return 0;
        }
        case kLeaveTimer: {
          const int tool = shown_ >= 0 ? shown_ : pending_ >= 0 ? pending_ : popped_;
          if (tool < 0 || ToolUnderPointer() != tool) {
            Hide();
            popped_ = -1;
            lastMove_ = {-1, -1};
          }
          return 0;
        }
        case kPopTimer:
          popped_ = shown_;
          Hide();
          // Watched until the pointer leaves the control, which may show it again.
          SetTimer(window, kLeaveTimer, kLeaveCheckMs, nullptr);
          return 0;
        default:
          return 0;
      }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
