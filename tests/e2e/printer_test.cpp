// Printing end to end. PrintedPage and PrinterSetup need the PDF printer of
// scripts/cups-testbed.sh, whose pages land as PDF files in FOTOSCATTO_PDF_DIR;
// they are read back with poppler's tools, which Wine starts as Unix programs.
// NoPrinter runs where no printer exists at all. Each checks that first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/driver/driver.h"
#include "tests/printer_presence.h"

using namespace e2e;

namespace {

constexpr char kNoDefaultPrinter[] = "There is no default printer currently selected";
constexpr char kSideText[] = "Stampato con Fotoscatto, la macchina fotografica del monitor";

std::string PdfDir() {
  const char* dir = std::getenv("FOTOSCATTO_PDF_DIR");
  return dir ? dir : "";
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The PDF files there with their last write times: a new scheduler numbers its
// jobs from 1 again, so a new page may come under an old name.
using PdfSnapshot = std::map<std::string, ULONGLONG>;

PdfSnapshot PdfFiles() {
  PdfSnapshot files;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((WindowsPath(PdfDir()) + "\\*.pdf").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    files[found.cFileName] =
        (static_cast<ULONGLONG>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return files;
}

std::vector<std::string> NewPdfs(const PdfSnapshot& before) {
  std::vector<std::string> added;
  for (const auto& file : PdfFiles()) {
    auto old = before.find(file.first);
    if (old == before.end() || old->second != file.second) added.push_back(PdfDir() + "/" + file.first);
  }
  return added;
}

// True once the scheduler holds no unfinished job: every page printed so far is
// in its file.
bool WaitForIdlePrinter(DWORD timeoutMs = 30000) {
  return WaitFor(
      [] {
        std::string jobs;
        return RunUnix("lpstat -o", &jobs) == 0 && jobs.empty();
      },
      timeoutMs);
}

// The one new page's PDF, once poppler can read all of it; "" when none came.
std::string WaitForNewPdf(const PdfSnapshot& before, DWORD timeoutMs = 20000) {
  std::string pdf;
  WaitFor(
      [&] {
        const std::vector<std::string> added = NewPdfs(before);
        if (added.empty()) return false;
        pdf = added.front();
        return RunUnix("pdfinfo '" + pdf + "'") == 0;
      },
      timeoutMs);
  return pdf;
}

std::string PdfInfo(const std::string& pdf, const std::string& field) {
  std::string info;
  RunUnix("pdfinfo '" + pdf + "'", &info);
  std::istringstream lines(info);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, field.size() + 1, field + ":") == 0) {
      const std::size_t value = line.find_first_not_of(' ', field.size() + 1);
      return value == std::string::npos ? "" : line.substr(value);
    }
  }
  return "";
}

// The page rendered at the printer's 300 dpi, so one pixel is one device unit.
struct Raster {
  int width = 0, height = 0;
  std::string rgb;
  int R(int x, int y) const { return static_cast<unsigned char>(rgb[(static_cast<std::size_t>(y) * width + x) * 3]); }
  int G(int x, int y) const {
    return static_cast<unsigned char>(rgb[(static_cast<std::size_t>(y) * width + x) * 3 + 1]);
  }
  int B(int x, int y) const {
    return static_cast<unsigned char>(rgb[(static_cast<std::size_t>(y) * width + x) * 3 + 2]);
  }
  bool Dark(int x, int y) const { return R(x, y) + G(x, y) + B(x, y) < 3 * 128; }
  bool White(int x, int y) const { return R(x, y) > 240 && G(x, y) > 240 && B(x, y) > 240; }
  bool Near(int x, int y, COLORREF c) const {
    return std::abs(R(x, y) - GetRValue(c)) < 60 && std::abs(G(x, y) - GetGValue(c)) < 60 &&
           std::abs(B(x, y) - GetBValue(c)) < 60;
  }
};

bool Render(const std::string& pdf, Raster& out) {
  const std::string base = UnixPath(ScratchDir()) + "/page";
  if (RunUnix("pdftoppm -r 300 -singlefile '" + pdf + "' '" + base + "'") != 0) return false;
  const std::string ppm = ReadFile(WindowsPath(base + ".ppm"));
  std::istringstream header(ppm);
  std::string magic;
  int maximum = 0;
  header >> magic >> out.width >> out.height >> maximum;
  if (magic != "P6" || maximum != 255) return false;
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
  out.rgb = ppm.substr(start);
  return out.rgb.size() == static_cast<std::size_t>(out.width) * out.height * 3;
}

// Words as pdftotext -bbox places them, in device units at 300 dpi.
struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;
};

std::vector<Word> Words(const std::string& pdf) {
  std::vector<Word> words;
  const std::string html = UnixPath(ScratchDir()) + "/words.html";
  if (RunUnix("pdftotext -bbox '" + pdf + "' '" + html + "'") != 0) return words;
  const std::string text = ReadFile(WindowsPath(html));
  for (std::size_t at = text.find("<word "); at != std::string::npos; at = text.find("<word ", at + 1)) {
    Word w = {};
    auto attribute = [&](const char* name) {
      const std::size_t p = text.find(std::string(name) + "=\"", at);
      return p == std::string::npos ? 0.0 : std::atof(text.c_str() + p + std::strlen(name) + 2) * 300.0 / 72.0;
    };
    w.xMin = attribute("xMin");
    w.yMin = attribute("yMin");
    w.xMax = attribute("xMax");
    w.yMax = attribute("yMax");
    const std::size_t open = text.find('>', at) + 1;
    w.text = text.substr(open, text.find("</word>", open) - open);
    words.push_back(w);
  }
  return words;
}

// Four flat colours over the whole screen, split at its middle.
class QuadrantWindow {
 public:
  static constexpr COLORREF kTopLeft = RGB(230, 20, 20);
  static constexpr COLORREF kTopRight = RGB(20, 170, 40);
  static constexpr COLORREF kBottomLeft = RGB(30, 40, 220);
  static constexpr COLORREF kBottomRight = RGB(240, 200, 20);

  QuadrantWindow() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Paint;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "E2EQuadrants";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "E2EQuadrants", "quadrants", WS_POPUP | WS_VISIBLE,
                              0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    UpdateWindow(window_);
    WaitFor(Shown);
  }
  // The screen shows the four colours, sampled on a grid: the window has painted,
  // and nothing covers it.
  static bool Shown() {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    const Image screen = CaptureScreen({0, 0, w, h});
    for (int y = 8; y < h; y += 64) {
      for (int x = 8; x < w; x += 64) {
        const COLORREF c = y < h / 2 ? (x < w / 2 ? kTopLeft : kTopRight) : (x < w / 2 ? kBottomLeft : kBottomRight);
        if (screen.At(x, y) != static_cast<std::uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c))) {
          return false;
        }
      }
    }
    return true;
  }
  ~QuadrantWindow() {
    DestroyWindow(window_);
    Pump(100);
  }

 private:
  static LRESULT CALLBACK Paint(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    const int mx = r.right / 2, my = r.bottom / 2;
    const struct {
      RECT rect;
      COLORREF color;
    } parts[] = {{{0, 0, mx, my}, kTopLeft},
                 {{mx, 0, r.right, my}, kTopRight},
                 {{0, my, mx, r.bottom}, kBottomLeft},
                 {{mx, my, r.right, r.bottom}, kBottomRight}};
    for (const auto& part : parts) {
      HBRUSH brush = CreateSolidBrush(part.color);
      FillRect(dc, &part.rect, brush);
      DeleteObject(brush);
    }
    EndPaint(window, &ps);
    return 0;
  }
  HWND window_ = nullptr;
};

// The date line as the program must print it for a time between two moments:
// day.month.year, then the user's own long time format as Windows renders it.
std::vector<std::string> DateTexts(const SYSTEMTIME& from, const SYSTEMTIME& to) {
  std::vector<std::string> texts;
  FILETIME a, b;
  SystemTimeToFileTime(&from, &a);
  SystemTimeToFileTime(&to, &b);
  ULARGE_INTEGER t, end;
  t.LowPart = a.dwLowDateTime;
  t.HighPart = a.dwHighDateTime;
  end.LowPart = b.dwLowDateTime;
  end.HighPart = b.dwHighDateTime;
  t.QuadPart -= t.QuadPart % 10000000;
  for (; t.QuadPart <= end.QuadPart; t.QuadPart += 10000000) {
    FILETIME f = {t.LowPart, t.HighPart};
    SYSTEMTIME s;
    FileTimeToSystemTime(&f, &s);
    char date[32], time[64] = {};
    std::snprintf(date, sizeof date, "%02u.%02u.%04u", s.wDay, s.wMonth, s.wYear);
    GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &s, nullptr, time, sizeof time);
    texts.push_back(s.wHour || s.wMinute || s.wSecond ? std::string(date) + " " + time : date);
  }
  return texts;
}

// Text of the words whose boxes lie inside a rectangle, in reading order.
std::string WordsIn(const std::vector<Word>& words, double left, double top, double right, double bottom) {
  std::string text;
  for (const Word& w : words) {
    if (w.xMin >= left && w.xMax <= right && w.yMin >= top && w.yMax <= bottom) {
      if (!text.empty()) text += ' ';
      text += w.text;
    }
  }
  return text;
}

class PrintedPage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_PRINTER_PRESENT();
    ASSERT_FALSE(PdfDir().empty()) << "needs the PDF printer of scripts/cups-testbed.sh";
    ASSERT_TRUE(WaitForIdlePrinter()) << "jobs of earlier tests still printing";
    before_ = PdfFiles();
  }
  PdfSnapshot before_;
};

// What lies where on a page of the 1280 x 1024 test screen, at 300 dpi.
struct Layout {
  int pageWidth, pageHeight;  // the printable area
  int imageWidth, imageHeight;
};

void CheckPage(const std::string& pdf, const Layout& layout, const std::vector<std::string>& dates) {
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "1");
  Raster page;
  ASSERT_TRUE(Render(pdf, page));
  ASSERT_NEAR(page.width, layout.pageWidth, 2);
  ASSERT_NEAR(page.height, layout.pageHeight, 2);
  const int left = 100, right = 100 + layout.imageWidth, bottom = layout.imageHeight;
  const int midX = left + layout.imageWidth / 2, midY = bottom / 2;

  // The image: each quadrant where the scaling puts it, inside a few pixels' edge.
  const struct {
    int x, y;
    COLORREF color;
    const char* what;
  } samples[] = {
      {left + 6, 6, QuadrantWindow::kTopLeft, "top left corner"},
      {(left + midX) / 2, midY / 2, QuadrantWindow::kTopLeft, "top left"},
      {right - 6, 6, QuadrantWindow::kTopRight, "top right corner"},
      {(midX + right) / 2, midY / 2, QuadrantWindow::kTopRight, "top right"},
      {left + 6, bottom - 6, QuadrantWindow::kBottomLeft, "bottom left corner"},
      {(left + midX) / 2, (midY + bottom) / 2, QuadrantWindow::kBottomLeft, "bottom left"},
      {right - 6, bottom - 6, QuadrantWindow::kBottomRight, "bottom right corner"},
      {(midX + right) / 2, (midY + bottom) / 2, QuadrantWindow::kBottomRight, "bottom right"},
      {midX - 8, midY - 8, QuadrantWindow::kTopLeft, "left of the middle"},
      {midX + 8, midY + 8, QuadrantWindow::kBottomRight, "right of the middle"},
  };
  for (const auto& s : samples) {
    EXPECT_TRUE(page.Near(s.x, s.y, s.color)) << s.what << " at " << s.x << "," << s.y << ": " << page.R(s.x, s.y)
                                              << " " << page.G(s.x, s.y) << " " << page.B(s.x, s.y);
  }
  // White around it: between the side text and the image, and below the image.
  int stray = 0;
  for (int y = 0; y < page.height; y += 5) {
    for (int x = 40; x < left - 6; ++x) stray += !page.White(x, y);
  }
  EXPECT_EQ(stray, 0) << "the strip between the side text and the image";
  stray = 0;
  for (int y = bottom + 6; y < bottom + 200 - 60; y += 2) {
    for (int x = left; x < right; x += 3) stray += !page.White(x, y);
  }
  EXPECT_EQ(stray, 0) << "below the image, above the date line";
  if (right + 6 < page.width) {
    EXPECT_TRUE(page.White(right + 6, midY)) << "right of the image";
  }

  // The date line: dark text in the band that ends 200 below the image, and the
  // words there read as the date and time of printing.
  int dateInk = 0;
  for (int y = bottom + 200 - 45; y < bottom + 200; ++y) {
    for (int x = left; x < left + 900; ++x) dateInk += page.Dark(x, y);
  }
  EXPECT_GT(dateInk, 200) << "the date line's ink";
  stray = 0;
  for (int y = bottom + 200 + 4; y < std::min(page.height, bottom + 400); y += 2) {
    for (int x = left; x < right; x += 3) stray += page.Dark(x, y);
  }
  EXPECT_EQ(stray, 0) << "nothing below the date line";
  const std::vector<Word> words = Words(pdf);
  const std::string date = WordsIn(words, left - 10, bottom + 200 - 80, page.width, bottom + 200 + 15);
  bool known = false;
  for (const std::string& d : dates) known = known || d == date;
  EXPECT_TRUE(known) << "date line \"" << date << "\", expected \"" << (dates.empty() ? "" : dates.front())
                     << "\" or a second later";

  // The side text: down the left edge from the top, in the strip left of the image,
  // one line of 7 points (29 units at 300 dpi).
  int firstInk = -1, lastInk = -1, widest = 0;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (!page.Dark(x, y)) continue;
      if (firstInk < 0) firstInk = y;
      lastInk = y;
      widest = std::max(widest, x);
    }
  }
  EXPECT_GE(firstInk, 0) << "no side text";
  EXPECT_LT(firstInk, 40) << "it starts at the top";
  EXPECT_GT(lastInk, 600) << "60 characters run a long way down";
  EXPECT_LT(lastInk, bottom) << "and end beside the image";
  EXPECT_LE(widest, 30) << "within the line's height";
  EXPECT_EQ(WordsIn(words, -5, -5, 40, page.height), kSideText);
}

TEST_F(PrintedPage, CaptureOnTheDefaultPrinterGivesOnePageWithImageDateAndSideText) {
  StoreDestination(1);
  Program program;
  QuadrantWindow screen;
  SYSTEMTIME from, to;
  GetLocalTime(&from);
  PressKey(VK_SNAPSHOT);
  const std::string pdf = WaitForNewPdf(before_);
  GetLocalTime(&to);
  ASSERT_FALSE(pdf.empty()) << "no page printed";
  ASSERT_TRUE(program.Settle());
  EXPECT_EQ(program.FindWindowOf("#32770", "Fotoscatto"), nullptr) << "no error box";
  // A4 at 300 dpi, portrait: the width limits the 1280 x 1024 screen.
  CheckPage(pdf, {2480, 3508, 2379, 1903}, DateTexts(from, to));
  ASSERT_TRUE(WaitForIdlePrinter());
  EXPECT_EQ(NewPdfs(before_).size(), 1u) << "one job";
  // Pictures for people: the whole page small, and its top left corner at 150 dpi,
  // where the side text runs down beside the image.
  RunUnix("pdftoppm -r 50 -png -singlefile '" + pdf + "' '" + UnixPath(ScratchDir()) + "/printed-page'");
  RunUnix("pdftoppm -r 150 -png -singlefile -x 0 -y 0 -W 240 -H 560 '" + pdf + "' '" + UnixPath(ScratchDir()) +
          "/printed-page-corner'");
}

TEST_F(PrintedPage, PrintScreenWhileTheJobSpoolsStartsNoSecondCapture) {
  StoreDestination(0);
  Program program;
  PressKey(VK_SNAPSHOT);
  HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
  ASSERT_TRUE(chooser);
  // The press queues behind the click: the program takes it while the page spools,
  // when its abort procedure lets the application handle waiting messages.
  ClickButton(chooser, "&Stampante");
  PressKey(VK_SNAPSHOT);
  ASSERT_FALSE(WaitForNewPdf(before_).empty()) << "no page printed";
  // A second capture would show its flash notice at once, then the chooser.
  ASSERT_TRUE(program.Settle());
  EXPECT_EQ(program.FindWindowOf("TFlashForm"), nullptr) << "a second capture began";
  EXPECT_EQ(program.FindWindowOf("TFrScegli"), nullptr) << "a second capture began";
  ASSERT_TRUE(WaitForIdlePrinter());
  EXPECT_EQ(NewPdfs(before_).size(), 1u);
  EXPECT_TRUE(program.Running());
}

class PrinterSetup : public PrintedPage {
 protected:
  static constexpr int kLandscape = 0x421;  // the dialog's orientation buttons
  static constexpr int kPortrait = 0x420;

  // The menu's second entry, "&Imposta stampante".
  static HWND OpenSetup(const Program& program) {
    if (!program.PickFromTrayMenu(2)) return nullptr;
    HWND dialog = program.WaitForWindow("#32770");
    if (dialog) WaitFor([&] { return GetDlgItem(dialog, kLandscape) != nullptr; }, 5000);
    return dialog;
  }
  static bool Closed(HWND dialog) {
    return WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000);
  }
  static bool Checked(HWND dialog, int id) {
    return SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  // Prints a capture and gives its PDF, the one new page.
  std::string Capture() {
    if (!WaitForIdlePrinter()) return "";
    before_ = PdfFiles();
    WaitFor(QuadrantWindow::Shown);  // the screen repaints where the dialog was
    PressKey(VK_SNAPSHOT);
    const std::string pdf = WaitForNewPdf(before_);
    if (!WaitForIdlePrinter() || NewPdfs(before_).size() != 1) return "";
    return pdf;
  }
};

TEST_F(PrinterSetup, CancelChangesNothingAndConfirmingPrintsTheNextCaptureThatWay) {
  StoreDestination(1);
  Program program;
  QuadrantWindow screen;

  HWND dialog = OpenSetup(program);
  ASSERT_TRUE(dialog) << "no setup dialog";
  Pump(500);  // let it paint
  SaveScreenshot("printer-setup");
  EXPECT_TRUE(Checked(dialog, kPortrait)) << "the default printer's own settings";
  // Print Screen does nothing while the system's dialog runs, not even later.
  PressKey(VK_SNAPSHOT);
  SendMessageA(GetDlgItem(dialog, kLandscape), BM_CLICK, 0, 0);
  SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  ASSERT_TRUE(Closed(dialog));
  // A capture would show its flash notice at once.
  ASSERT_TRUE(program.Settle());
  EXPECT_EQ(program.FindWindowOf("TFlashForm"), nullptr) << "the key pressed in the dialog captured";
  ASSERT_TRUE(WaitForIdlePrinter());
  EXPECT_TRUE(NewPdfs(before_).empty()) << "the key pressed in the dialog printed";

  std::string pdf = Capture();
  ASSERT_FALSE(pdf.empty());
  // A landscape page is an A4 page turned by 90 degrees.
  EXPECT_EQ(PdfInfo(pdf, "Page size"), "595 x 842 pts (A4)");
  EXPECT_EQ(PdfInfo(pdf, "Page rot"), "0") << "cancelled: still portrait";

  dialog = OpenSetup(program);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(Checked(dialog, kPortrait));
  SendMessageA(GetDlgItem(dialog, kLandscape), BM_CLICK, 0, 0);
  SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  ASSERT_TRUE(Closed(dialog));

  SYSTEMTIME from, to;
  GetLocalTime(&from);
  pdf = Capture();
  GetLocalTime(&to);
  ASSERT_FALSE(pdf.empty());
  // Landscape: the height limits, and the date line ends at the page's bottom.
  CheckPage(pdf, {3508, 2480, 2849, 2279}, DateTexts(from, to));

  // The dialog starts from the choice, which holds for the next capture too.
  dialog = OpenSetup(program);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(Checked(dialog, kLandscape));
  SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  ASSERT_TRUE(Closed(dialog));
  pdf = Capture();
  ASSERT_FALSE(pdf.empty());
  EXPECT_EQ(PdfInfo(pdf, "Page rot"), "90") << "still landscape";
}

class NoPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_PRINTER();
    PutTextOnClipboard("before");
  }
};

TEST_F(NoPrinter, CaptureShowsTheErrorAndTheNextCaptureWorks) {
  StoreDestination(1);
  {
    Program program;
    PressKey(VK_SNAPSHOT);
    EXPECT_EQ(TakeErrorBox(program), kNoDefaultPrinter);
    PressKey(VK_SNAPSHOT);
    EXPECT_EQ(TakeErrorBox(program), kNoDefaultPrinter) << "the second capture starts and fails the same way";
  }
  StoreDestination(0);
  Program program;
  PressKey(VK_SNAPSHOT);
  HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
  ASSERT_TRUE(chooser);
  ClickButton(chooser, "&Stampante");
  EXPECT_EQ(TakeErrorBox(program), kNoDefaultPrinter);
  PressKey(VK_SNAPSHOT);
  chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
  ASSERT_TRUE(chooser) << "the next capture must start";
  ClickButton(chooser, "&Appunti");
  EXPECT_TRUE(WaitForClipboardChange()) << "and deliver";
}

TEST_F(NoPrinter, SetupFromTheMenuLeavesTheMenuWorking) {
  StoreDestination(0);
  Program program;
  ASSERT_TRUE(program.PickFromTrayMenu(2));  // "&Imposta stampante"
  // With no printer to set up, the system's dialog says so in a box of its own
  // and the command ends; the program adds no error of its own.
  HWND box = program.WaitForWindow("#32770");
  ASSERT_TRUE(box) << "the system's warning";
  EXPECT_NE(WindowText(box), "Fotoscatto");
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000));
  ASSERT_TRUE(program.Settle());
  EXPECT_EQ(program.FindWindowOf("#32770"), nullptr);
  ASSERT_TRUE(program.PickFromTrayMenu(1)) << "the menu opens again";  // "&Fotoscatto"
  HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
  ASSERT_TRUE(chooser) << "its commands run again";
  ClickButton(chooser, "Annulla");
}

}  // namespace
