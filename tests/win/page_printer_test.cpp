// The printed page, exactly: drawn into an enhanced metafile and read back record
// by record. Needs no printer; the PrintJob cases print on the real default one.
#include "capture/page_printer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <winspool.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "capture/page_fit.h"
#include "platform/base/error.h"
#include "platform/win32/canvas.h"
#include "platform/win32/handles.h"
#include "platform/win32/printer.h"
#include "support/literals.h"
#include "tests/win/import_patch.h"
#include "tests/win/print_job.h"

namespace {

// What the metafile says was drawn, in order.
struct Stretch {
  EMRSTRETCHDIBITS record;
  BITMAPINFOHEADER header;
  std::vector<std::uint8_t> bits;
};

struct Text {
  std::string text;  // the code page's bytes again
  POINTL reference;
  LOGFONTW font;     // selected when it was drawn
  DWORD fontIndex;
  int backgroundMode;
  COLORREF backgroundColor;
};

struct Recorded {
  std::vector<int> order;  // EMR_ record types of interest, in order
  std::vector<Stretch> stretches;
  std::vector<Text> texts;
  std::map<DWORD, LOGFONTW> fonts;  // by metafile object index
  std::vector<DWORD> selections;    // object indexes, as selected
  std::vector<DWORD> deletions;
};

std::string Narrow(const wchar_t* text, DWORD count) {
  std::string out(count * 2 + 1, '\0');
  const int n = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(count), &out[0],
                                    static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

struct ReadState {
  Recorded* out;
  DWORD selectedFont = 0;
  int backgroundMode = 0;
  COLORREF backgroundColor = CLR_INVALID;
};

int CALLBACK ReadRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM param) {
  auto* state = reinterpret_cast<ReadState*>(param);
  Recorded& out = *state->out;
  try {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(record);
    switch (record->iType) {
      case EMR_STRETCHDIBITS: {
        Stretch s;
        std::memcpy(&s.record, record, sizeof s.record);
        std::memcpy(&s.header, bytes + s.record.offBmiSrc, sizeof s.header);
        s.bits.assign(bytes + s.record.offBitsSrc, bytes + s.record.offBitsSrc + s.record.cbBitsSrc);
        out.stretches.push_back(s);
        out.order.push_back(EMR_STRETCHDIBITS);
        break;
      }
      case EMR_EXTCREATEFONTINDIRECTW: {
        const auto* font = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record);
        out.fonts[font->ihFont] = font->elfw.elfLogFont;
        break;
      }
      case EMR_SELECTOBJECT: {
        const DWORD index = reinterpret_cast<const EMRSELECTOBJECT*>(record)->ihObject;
        if (out.fonts.count(index)) {
          state->selectedFont = index;
          out.selections.push_back(index);
        }
        break;
      }
      case EMR_DELETEOBJECT:
        out.deletions.push_back(reinterpret_cast<const EMRDELETEOBJECT*>(record)->ihObject);
        break;
      case EMR_SETBKMODE:
        state->backgroundMode = static_cast<int>(reinterpret_cast<const EMRSETBKMODE*>(record)->iMode);
        break;
      case EMR_SETBKCOLOR:
        state->backgroundColor = reinterpret_cast<const EMRSETBKCOLOR*>(record)->crColor;
        break;
      case EMR_EXTTEXTOUTW: {
        const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
        Text t;
        t.text = Narrow(reinterpret_cast<const wchar_t*>(bytes + text->emrtext.offString), text->emrtext.nChars);
        t.reference = text->emrtext.ptlReference;
        t.fontIndex = state->selectedFont;
        t.font = out.fonts.count(state->selectedFont) ? out.fonts[state->selectedFont] : LOGFONTW{};
        t.backgroundMode = state->backgroundMode;
        t.backgroundColor = state->backgroundColor;
        out.texts.push_back(t);
        out.order.push_back(EMR_EXTTEXTOUTW);
        break;
      }
      default:
        break;
    }
  } catch (...) {
    return 0;
  }
  return 1;
}

// An image whose every byte differs from its neighbours.
void FillPattern(TBitmap& image, int width, int height) {
  image.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = image.Bits() + static_cast<std::size_t>(y) * image.RowBytes();
    for (int x = 0; x < width * 3; ++x) row[x] = static_cast<std::uint8_t>(x * 7 + y * 13 + 1);
  }
}

// Draws the page into a metafile made against the reference device and reads it.
Recorded RecordPage(HDC reference, int pageWidth, int pageHeight, const TBitmap& image, const std::string& date) {
  HDC dc = CreateEnhMetaFileA(reference, nullptr, nullptr, nullptr);
  EXPECT_TRUE(dc);
  {
    TCanvas canvas(dc);
    canvas.Font.PixelsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
    DrawScreenPage(canvas, pageWidth, pageHeight, image, date);
  }
  HENHMETAFILE metafile = CloseEnhMetaFile(dc);
  Recorded out;
  ReadState state{&out};
  EnumEnhMetaFile(nullptr, metafile, ReadRecord, &state, nullptr);
  DeleteEnhMetaFile(metafile);
  return out;
}

// The text's height in a font made on the reference device, as the page needs it.
int TextHeight(HDC reference, HFONT font, const std::string& text) {
  SelectionGuard selected(reference, font);
  SIZE size = {};
  GetTextExtentPoint32A(reference, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cy;
}

FontHandle DateFont(HDC reference) {
  LOGFONTA font = {};
  font.lfHeight = -MulDiv(9, GetDeviceCaps(reference, LOGPIXELSY), 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(font.lfFaceName, "Arial");
  return FontHandle(CreateFontIndirectA(&font));
}

FontHandle SideFont(HDC reference) {
  return FontHandle(CreateFontA(MulDiv(7, GetDeviceCaps(reference, LOGPIXELSY), 72), 0, 2700, 2700, FW_NORMAL, 0,
                                0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_LH_ANGLES, PROOF_QUALITY, 4, "Arial"));
}

std::string Face(const LOGFONTW& font) { return Narrow(font.lfFaceName, static_cast<DWORD>(wcslen(font.lfFaceName))); }

const char kDate[] = "17.12.2024 15:04:05";

// The whole page against one reference device: image, date line, side text.
void CheckPage(HDC reference, const std::string& what) {
  const int ppi = GetDeviceCaps(reference, LOGPIXELSY);
  TBitmap image;
  FillPattern(image, 64, 48);
  const int pageWidth = 4800, pageHeight = 6600;
  const PageFit fit = FitImageToPage(pageWidth, pageHeight, 64, 48);
  const Recorded page = RecordPage(reference, pageWidth, pageHeight, image, kDate);

  // Drawn in this order: the image, the date line, the side text.
  ASSERT_EQ(page.order, (std::vector<int>{EMR_STRETCHDIBITS, EMR_EXTTEXTOUTW, EMR_EXTTEXTOUTW})) << what;
  const Text& date = page.texts[0];
  const Text& side = page.texts[1];

  FontHandle dateFont = DateFont(reference);
  FontHandle sideFont = SideFont(reference);
  const int dateHeight = TextHeight(reference, dateFont.Get(), kDate);
  const std::string sideText = UnscrambleText(kSideTextLiteral);
  const int sideHeight = TextHeight(reference, sideFont.Get(), sideText);
  ASSERT_NE(dateHeight, sideHeight) << what << ": the fonts must be told apart";

  EXPECT_EQ(date.text, kDate) << what;
  EXPECT_EQ(date.reference.x, 100) << what;
  EXPECT_EQ(date.reference.y, fit.height + 200 - dateHeight) << what << ": the line ends 200 below the image";
  EXPECT_EQ(Face(date.font), "Arial") << what;
  EXPECT_EQ(date.font.lfHeight, -MulDiv(9, ppi, 72)) << what << ": 9 points at the device's resolution";
  EXPECT_EQ(date.font.lfEscapement, 0) << what;
  EXPECT_EQ(date.font.lfWeight, FW_NORMAL) << what;
  EXPECT_EQ(date.font.lfItalic, 0) << what;

  EXPECT_EQ(side.text, sideText) << what;
  EXPECT_EQ(side.text.size(), 60u) << what;
  EXPECT_EQ(side.reference.x, sideHeight) << what << ": measured in the side font";
  EXPECT_EQ(side.reference.y, 0) << what;
  const LOGFONTW& f = side.font;
  EXPECT_EQ(f.lfHeight, MulDiv(7, ppi, 72)) << what << ": a positive cell height of 7 points";
  EXPECT_EQ(f.lfWidth, 0) << what;
  EXPECT_EQ(f.lfEscapement, 2700) << what;
  EXPECT_EQ(f.lfOrientation, 2700) << what;
  EXPECT_EQ(f.lfWeight, 400) << what;
  EXPECT_EQ(f.lfItalic, 0) << what;
  EXPECT_EQ(f.lfUnderline, 0) << what;
  EXPECT_EQ(f.lfStrikeOut, 0) << what;
  EXPECT_EQ(f.lfCharSet, 1) << what;
  EXPECT_EQ(f.lfOutPrecision, 4) << what;
  EXPECT_EQ(f.lfClipPrecision, 16) << what;
  EXPECT_EQ(f.lfQuality, 2) << what;
  EXPECT_EQ(f.lfPitchAndFamily, 4) << what;
  EXPECT_EQ(Face(f), "Arial") << what;

  // Both lines on an opaque white background.
  for (const Text* t : {&date, &side}) {
    EXPECT_EQ(t->backgroundMode, OPAQUE) << what << ": " << t->text;
    EXPECT_EQ(t->backgroundColor, RGB(255, 255, 255)) << what << ": " << t->text;
  }

  // The side font replaced the date font and gave its place back before going.
  ASSERT_GE(page.selections.size(), 3u) << what;
  const std::size_t n = page.selections.size();
  EXPECT_EQ(page.selections[n - 2], side.fontIndex) << what;
  EXPECT_EQ(page.selections[n - 1], date.fontIndex) << what << ": the replaced font is put back";
  EXPECT_NE(side.fontIndex, date.fontIndex) << what;
  bool sideDeleted = false;
  for (DWORD index : page.deletions) sideDeleted = sideDeleted || index == side.fontIndex;
  EXPECT_TRUE(sideDeleted) << what << ": the side font is deleted";
}

TEST(PageDrawing, ImageFitsThePageWithTheRightArguments) {
  struct Case {
    const char* what;
    int pageWidth, pageHeight, imageWidth, imageHeight;
    int width, height;
  } cases[] = {
      {"portrait", 4800, 6600, 1024, 768, 4700, 3525},
      {"landscape", 6600, 4800, 1024, 768, 6133, 4600},
      {"tie: the width branch", 852, 1202, 768, 1024, 752, 1003},
  };
  WindowDc screen(nullptr);
  for (const Case& c : cases) {
    TBitmap image;
    FillPattern(image, c.imageWidth, c.imageHeight);
    const Recorded page = RecordPage(screen.Get(), c.pageWidth, c.pageHeight, image, kDate);
    ASSERT_EQ(page.stretches.size(), 1u) << c.what;
    const EMRSTRETCHDIBITS& r = page.stretches[0].record;
    EXPECT_EQ(r.xDest, 100) << c.what;
    EXPECT_EQ(r.yDest, 0) << c.what;
    EXPECT_EQ(r.cxDest, c.width) << c.what;
    EXPECT_EQ(r.cyDest, c.height) << c.what;
    EXPECT_EQ(r.xSrc, 0) << c.what;
    EXPECT_EQ(r.ySrc, 0) << c.what;
    EXPECT_EQ(r.cxSrc, c.imageWidth) << c.what;
    EXPECT_EQ(r.cySrc, c.imageHeight) << c.what;
    EXPECT_EQ(r.iUsageSrc, static_cast<DWORD>(DIB_RGB_COLORS)) << c.what;
    EXPECT_EQ(r.dwRop, static_cast<DWORD>(SRCCOPY)) << c.what;

    // The bitmap's own format: 24 bits, uncompressed, bottom-up, no colour table.
    const BITMAPINFOHEADER& h = page.stretches[0].header;
    EXPECT_EQ(h.biWidth, c.imageWidth) << c.what;
    EXPECT_EQ(h.biHeight, c.imageHeight) << c.what;
    EXPECT_EQ(h.biBitCount, 24) << c.what;
    EXPECT_EQ(h.biCompression, static_cast<DWORD>(BI_RGB)) << c.what;
    EXPECT_EQ(r.cbBmiSrc, sizeof(BITMAPINFOHEADER)) << c.what;
    const std::size_t bytes = static_cast<std::size_t>(image.RowBytes()) * c.imageHeight;
    ASSERT_EQ(page.stretches[0].bits.size(), bytes) << c.what;
    EXPECT_EQ(std::memcmp(page.stretches[0].bits.data(), image.Bits(), bytes), 0) << c.what << ": the pixels";
  }
}

TEST(PageDrawing, DateLineAndSideTextOnTheScreensResolution) {
  WindowDc screen(nullptr);
  CheckPage(screen.Get(), "screen");
}

TEST(PageDrawing, DateLineSitsOnTheBottomReserveForEachFit) {
  WindowDc screen(nullptr);
  FontHandle font = DateFont(screen.Get());
  const int dateHeight = TextHeight(screen.Get(), font.Get(), kDate);
  struct Case {
    int pageWidth, pageHeight, imageWidth, imageHeight, bottom;
  } cases[] = {{4800, 6600, 1024, 768, 3725}, {6600, 4800, 1024, 768, 4800}, {852, 1202, 768, 1024, 1203}};
  for (const Case& c : cases) {
    TBitmap image;
    FillPattern(image, c.imageWidth, c.imageHeight);
    const Recorded page = RecordPage(screen.Get(), c.pageWidth, c.pageHeight, image, kDate);
    ASSERT_EQ(page.texts.size(), 2u);
    EXPECT_EQ(page.texts[0].reference.y + dateHeight, c.bottom) << c.pageWidth << "x" << c.pageHeight;
  }
}

// The page on the default printer's resolution: 300 dpi for the PDF printer.
TEST_F(PrintJob, DateLineAndSideTextOnThePrintersResolution) {
  TPrinter printer;
  ASSERT_GT(printer.PageWidth(), 0);
  char name[256] = {};
  DWORD size = sizeof name;
  ASSERT_TRUE(GetDefaultPrinterA(name, &size));
  MemoryDc reference(CreateICA(nullptr, name, nullptr, nullptr));
  ASSERT_TRUE(reference);
  EXPECT_EQ(MulDiv(7, GetDeviceCaps(reference.Get(), LOGPIXELSY), 72), 29) << "the side font's cell at 300 dpi";
  CheckPage(reference.Get(), "printer");
}

// Import patches that watch how the page is printed.
struct Watch {
  std::vector<std::string> calls;
  std::vector<const void*> stretchedBits;
  std::vector<std::pair<HGLOBAL, SIZE_T>> allocations;
  std::vector<UINT> allocationFlags;
  std::vector<HGLOBAL> frees;
  bool failStretch = false;
  void* realGlobalAlloc = nullptr;
  void* realGlobalFree = nullptr;
  void* realStretch = nullptr;
  void* realEndDoc = nullptr;
  void* realStartDoc = nullptr;
};
Watch* g_watch = nullptr;

HGLOBAL WINAPI WatchedGlobalAlloc(UINT flags, SIZE_T bytes) {
  HGLOBAL block = reinterpret_cast<decltype(&GlobalAlloc)>(g_watch->realGlobalAlloc)(flags, bytes);
  g_watch->allocations.emplace_back(block, bytes);
  g_watch->allocationFlags.push_back(flags);
  return block;
}

HGLOBAL WINAPI WatchedGlobalFree(HGLOBAL block) {
  g_watch->frees.push_back(block);
  return reinterpret_cast<decltype(&GlobalFree)>(g_watch->realGlobalFree)(block);
}

int WINAPI WatchedStretchDIBits(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                                const BITMAPINFO* info, UINT usage, DWORD rop) {
  g_watch->calls.push_back("StretchDIBits");
  g_watch->stretchedBits.push_back(bits);
  // Called from the program's own code, so an error thrown here unwinds only
  // through the program's frames, as a failing step would.
  if (g_watch->failStretch) throw PlatformError("stretch failed");
  return reinterpret_cast<decltype(&StretchDIBits)>(g_watch->realStretch)(dc, x, y, w, h, sx, sy, sw, sh, bits,
                                                                           info, usage, rop);
}

int WINAPI WatchedEndDoc(HDC dc) {
  g_watch->calls.push_back("EndDoc");
  return reinterpret_cast<decltype(&EndDoc)>(g_watch->realEndDoc)(dc);
}

int WINAPI WatchedStartDocA(HDC dc, const DOCINFOA* document) {
  g_watch->calls.push_back(std::string("StartDoc:") + (document->lpszDocName ? document->lpszDocName : "<null>"));
  return reinterpret_cast<decltype(&StartDocA)>(g_watch->realStartDoc)(dc, document);
}

class PrintWatch {
 public:
  PrintWatch()
      : alloc_("kernel32.dll", "GlobalAlloc", reinterpret_cast<void*>(&WatchedGlobalAlloc)),
        free_("kernel32.dll", "GlobalFree", reinterpret_cast<void*>(&WatchedGlobalFree)),
        stretch_("gdi32.dll", "StretchDIBits", reinterpret_cast<void*>(&WatchedStretchDIBits)),
        endDoc_("gdi32.dll", "EndDoc", reinterpret_cast<void*>(&WatchedEndDoc)),
        startDoc_("gdi32.dll", "StartDocA", reinterpret_cast<void*>(&WatchedStartDocA)) {
    watch.realGlobalAlloc = alloc_.Original();
    watch.realGlobalFree = free_.Original();
    watch.realStretch = stretch_.Original();
    watch.realEndDoc = endDoc_.Original();
    watch.realStartDoc = startDoc_.Original();
    g_watch = &watch;
  }
  ~PrintWatch() { g_watch = nullptr; }
  bool Installed() const {
    return alloc_.Installed() && free_.Installed() && stretch_.Installed() && endDoc_.Installed() &&
           startDoc_.Installed();
  }
  Watch watch;

 private:
  ImportPatch alloc_, free_, stretch_, endDoc_, startDoc_;
};

// A copy of a 4K capture's pixels is 24 MB more while the page is made.
TEST_F(PrintJob, OnePageStretchedFromTheImagesOwnPixelsAndTheDocumentEnded) {
  TBitmap image;
  FillPattern(image, 33, 20);  // rows of 99 bytes, padded to 100
  for (bool failing : {false, true}) {
    PrintWatch patches;
    ASSERT_TRUE(patches.Installed());
    Watch& w = patches.watch;
    w.failStretch = failing;
    std::string error;
    try {
      PrintScreenImage(image);
    } catch (const PlatformError& e) {
      error = e.what();
    }
    const std::string how = failing ? "stretch fails" : "normal";
    EXPECT_EQ(error, failing ? "stretch failed" : "") << how;
    EXPECT_EQ(w.calls, (std::vector<std::string>{"StartDoc:", "StretchDIBits", "EndDoc"}))
        << how << ": an empty document name, one stretch, and the document ended";
    EXPECT_FALSE(Printer().Printing()) << how;
    EXPECT_EQ(w.stretchedBits, (std::vector<const void*>{image.Bits()})) << how << ": the image's own pixels";
    for (const auto& allocation : w.allocations) {
      EXPECT_LT(allocation.second, 100u * 20u) << how << ": no block that holds a copy of the pixels";
    }
  }
}

}  // namespace
