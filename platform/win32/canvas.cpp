#include "platform/win32/canvas.h"

#include "platform/base/error.h"

void TCanvas::SetHandle(HDC dc) {
  if (dc_ && originalFont_) SelectObject(dc_, originalFont_);
  originalFont_ = nullptr;
  font_.Reset();  // no longer selected anywhere
  dc_ = dc;
}

void TCanvas::SelectFont() {
  if (!dc_) throw PlatformError("Canvas does not allow drawing");
  if (font_ && fontMadeFrom_ == Font) return;
  LOGFONTA description = {};
  description.lfHeight = Font.Height();
  description.lfWeight = FW_NORMAL;
  description.lfCharSet = DEFAULT_CHARSET;
  Font.Name.copy(description.lfFaceName, sizeof description.lfFaceName - 1);
  FontHandle made(CreateFontIndirectA(&description));
  if (!made) throw PlatformError("Out of system resources");
  HGDIOBJ replaced = SelectObject(dc_, made.Get());
  if (!originalFont_) originalFont_ = replaced;
  // The previous font of the canvas is out of the device context now and can go.
  font_ = std::move(made);
  fontMadeFrom_ = Font;
}

void TCanvas::ApplyTextSettings() {
  SetTextColor(dc_, Font.UseWindowTextColor ? GetSysColor(COLOR_WINDOWTEXT) : Font.Color);
  SetBkColor(dc_, BrushColor);
  SetBkMode(dc_, OPAQUE);
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  SelectFont();
  TextOutInSelectedFont(x, y, text);
}

SIZE TCanvas::TextExtent(const std::string& text) {
  SelectFont();
  return TextExtentInSelectedFont(text);
}

void TCanvas::TextOutInSelectedFont(int x, int y, const std::string& text) {
  if (!dc_) throw PlatformError("Canvas does not allow drawing");
  ApplyTextSettings();
  ::TextOutA(dc_, x, y, text.c_str(), static_cast<int>(text.size()));
}

SIZE TCanvas::TextExtentInSelectedFont(const std::string& text) const {
  SIZE size = {};
  GetTextExtentPoint32A(dc_, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}
