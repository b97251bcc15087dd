#include "platform/forms/hints.h"

#include <commctrl.h>


void WindowlessHints::Create(HWND window, const std::vector<HintTool>& tools, const MSG& firstMove) {
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&classes);
  hints_.Reset(CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                               GetModuleHandleA(nullptr), nullptr));
  if (!hints_) return;
  Update(window, tools);
  // The tools follow the mouse from now on; this move started it.
  SendMessageA(hints_.Get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&firstMove));
}

void WindowlessHints::Update(HWND window, const std::vector<HintTool>& tools) {
  if (!window || !hints_) return;
  // The first size of the record: every version of the tooltip control takes it.
  TOOLINFOA tool = {};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.hwnd = window;
  for (unsigned id = 1; id <= hintTools_; ++id) {
    tool.uId = id;
    SendMessageA(hints_.Get(), TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  }
  hintTools_ = 0;
  for (const HintTool& hint : tools) {
    tool.uFlags = TTF_SUBCLASS;
    tool.uId = ++hintTools_;
    tool.rect = hint.bounds;
    tool.lpszText = const_cast<char*>(hint.text);
    SendMessageA(hints_.Get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void WindowlessHints::Hide() {
  if (hints_) SendMessageA(hints_.Get(), TTM_POP, 0, 0);
}

void WindowlessHints::Clear() {
  hints_.Reset();
  hintTools_ = 0;
}

void WindowlessHints::WindowGone() noexcept {
  if (hints_ && !IsWindow(hints_.Get())) hints_.Detach();
}
