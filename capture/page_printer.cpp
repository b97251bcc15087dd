#include "capture/page_printer.h"

#include <windows.h>

#include "capture/page_fit.h"
#include "platform/base/error.h"
#include "platform/win32/handles.h"
#include "platform/win32/locale_settings.h"
#include "platform/win32/printer.h"
#include "support/literals.h"

namespace {

// The pixels go to the printer straight from the image's own memory, whose
// format (24 bits, rows bottom-up, padded to four bytes) is that of a DIB: a
// copy of them would be one more screenful of memory while the page is made.
void DrawImage(HDC dc, const TBitmap& image, const PageFit& fit) {
  const BITMAPINFO info = Dib24Info(image.Width(), image.Height());
  GdiFlush();  // drawing on the image's canvas may still be queued for its pixels
  StretchDIBits(dc, page::kLeftReserve, 0, fit.width, fit.height, 0, 0, image.Width(), image.Height(), image.Bits(),
                &info, DIB_RGB_COLORS, SRCCOPY);
}

// Ends the printer's document however the drawing ends; after a drawing error
// that error is the one reported.
class DocumentEnd {
 public:
  explicit DocumentEnd(TPrinter& printer) : printer_(printer) {}
  ~DocumentEnd() { printer_.EndDocAfterError(); }
  void Finish() { printer_.EndDoc(); }
  DocumentEnd(const DocumentEnd&) = delete;
  DocumentEnd& operator=(const DocumentEnd&) = delete;

 private:
  TPrinter& printer_;
};

}  // namespace

void DrawScreenPage(TCanvas& canvas, int pageWidth, int pageHeight, const TBitmap& image,
                    const std::string& dateText) {
  HDC dc = canvas.Handle();
  const PageFit fit = FitImageToPage(pageWidth, pageHeight, image.Width(), image.Height());
  DrawImage(dc, image, fit);

  canvas.Font.Name = "Arial";
  canvas.Font.Size = 9;
  const int dateHeight = canvas.TextExtent(dateText).cy;
  canvas.TextOut(page::kLeftReserve, fit.height + page::kBottomReserve - dateHeight, dateText);

  // A positive height: a cell of 7 points. Escapement and orientation 270 degrees
  // run the line down the page with the letters' tops towards the image. The last
  // but one argument is 4: default pitch, no family, only the TrueType bit set.
  FontHandle sideFont(CreateFontA(MulDiv(7, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 2700, 2700, FW_NORMAL, 0, 0, 0,
                                  DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_LH_ANGLES, PROOF_QUALITY, 4, "Arial"));
  if (!sideFont) throw PlatformError("Out of system resources");
  // Straight into the device context, past the canvas; the canvas's font comes back
  // before the side font is deleted.
  SelectionGuard selected(dc, sideFont.Get());
  const std::string sideText = UnscrambleText(kSideTextLiteral);
  const int sideHeight = canvas.TextExtentInSelectedFont(sideText).cy;
  canvas.TextOutInSelectedFont(sideHeight, 0, sideText);
}

void PrintScreenImage(const TBitmap& image) {
  TPrinter& printer = Printer();
  printer.BeginDoc();
  DocumentEnd end(printer);
  DrawScreenPage(printer.Canvas(), printer.PageWidth(), printer.PageHeight(), image, NowToText());
  end.Finish();
}
