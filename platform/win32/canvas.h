#pragma once
// Drawing text on a device context with a font described by name and size in
// points, and the canvas's text settings: an opaque background in the brush colour.

#include <windows.h>

#include <string>

#include "platform/win32/handles.h"

struct TFont {
  std::string Name = "MS Sans Serif";
  int Size = 8;             // points
  int PixelsPerInch = 96;   // of the device the size is meant for
  bool UseWindowTextColor = true;
  COLORREF Color = RGB(0, 0, 0);  // when not the system's window-text colour

  // The character height in device units (negative: the em height, not the cell).
  int Height() const { return -MulDiv(Size, PixelsPerInch, 72); }
  bool operator==(const TFont& other) const {
    return Name == other.Name && Size == other.Size && PixelsPerInch == other.PixelsPerInch;
  }
  bool operator!=(const TFont& other) const { return !(*this == other); }
};

class TCanvas {
 public:
  explicit TCanvas(HDC dc = nullptr) : dc_(dc) {}
  ~TCanvas() { SetHandle(nullptr); }
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // Moves the canvas to another device context, leaving the previous one with the
  // font it had before the canvas drew on it.
  void SetHandle(HDC dc);
  HDC Handle() const { return dc_; }

  TFont Font;
  COLORREF BrushColor = RGB(255, 255, 255);

  void TextOut(int x, int y, const std::string& text);
  SIZE TextExtent(const std::string& text);
  // With whatever font is selected in the device context now, not the canvas's.
  void TextOutInSelectedFont(int x, int y, const std::string& text);
  SIZE TextExtentInSelectedFont(const std::string& text) const;

 private:
  void SelectFont();
  void ApplyTextSettings();

  HDC dc_ = nullptr;
  FontHandle font_;
  TFont fontMadeFrom_;
  HGDIOBJ originalFont_ = nullptr;
};
