// The program on a scaled display: the scale a user picks in Windows' settings
// (125, 150, 200 %) is HKCU\Control Panel\Desktop LogPixels (120, 144, 192),
// which Wine reads when a process starts. Each case sets it, starts the program
// and looks at its forms, its click areas and its grab.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/driver/driver.h"
#include "tests/window_geometry.h"
#include "tools/dde_server/dde_test_server.h"

using namespace e2e;

namespace {

struct Scale {
  int dpi;
  SIZE chooser, options, flash, about;  // client sizes
};

const Scale kScales[] = {
    {96, {397, 99}, {293, 106}, {129, 63}, {750, 550}},
    {120, {496, 124}, {366, 133}, {161, 79}, {938, 688}},
    {144, {596, 149}, {440, 159}, {194, 95}, {1125, 825}},
    {192, {794, 198}, {586, 212}, {258, 126}, {1500, 1100}},
};

int Scaled(int value, int dpi) { return MulDiv(value, dpi, 96); }

constexpr char kDesktopKey[] = "Control Panel\\Desktop";

bool ReadLogPixels(DWORD& value) {
  DWORD size = sizeof value;
  return RegGetValueA(HKEY_CURRENT_USER, kDesktopKey, "LogPixels", RRF_RT_REG_DWORD, nullptr, &value, &size) ==
         ERROR_SUCCESS;
}

void SetLogPixels(DWORD dpi) {
  RegSetKeyValueA(HKEY_CURRENT_USER, kDesktopKey, "LogPixels", REG_DWORD, &dpi, sizeof dpi);
}

RECT WorkArea() {
  RECT work = {};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// A text in "MS Sans Serif" at a pixel height, as a static control or a button
// lays it out: its face on this machine, and the extent it needs (word-wrapped at
// a width, or on one line). Measured in the test's own process: the same prefix
// gives the same font.
struct Measured {
  std::string face;
  SIZE extent;
};
Measured MeasureText(const std::string& text, int fontHeight, int wrapWidth) {
  HDC dc = GetDC(nullptr);
  HFONT font = CreateFontA(fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
  HGDIOBJ previous = SelectObject(dc, font);
  char face[LF_FACESIZE] = {};
  GetTextFaceA(dc, sizeof face, face);
  RECT r = {0, 0, wrapWidth, 0};
  DrawTextA(dc, text.c_str(), -1, &r, (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE) | DT_EXPANDTABS | DT_CALCRECT);
  SelectObject(dc, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return {face, {r.right, r.bottom}};
}

HWND VisiblePage(HWND box) {
  HWND notebook = FindWindowExA(box, nullptr, "TNotebook", nullptr);
  for (HWND page = FindWindowExA(notebook, nullptr, "TPage", nullptr); page;
       page = FindWindowExA(notebook, page, "TPage", nullptr)) {
    if (IsWindowVisible(page)) return page;
  }
  return nullptr;
}

// The window as the X server shows it, as a PNG in the scratch folder.
void SaveWindowPicture(HWND window, const std::string& name) {
  RECT r;
  GetWindowRect(window, &r);
  const std::string crop = std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" +
                           std::to_string(r.left) + "+" + std::to_string(r.top);
  RunUnix("xwd -root -silent | convert xwd:- -crop " + crop + " +repage png:'" +
          UnixPath(ScratchDir() + "\\" + name + ".png") + "'");
}

class DisplayScale : public ::testing::Test {
 protected:
  void SetUp() override {
    hadLogPixels_ = ReadLogPixels(logPixels_);
    DeleteSettingsKey();
  }
  void TearDown() override {
    if (hadLogPixels_) {
      SetLogPixels(logPixels_);
    } else {
      RegDeleteKeyValueA(HKEY_CURRENT_USER, kDesktopKey, "LogPixels");
    }
    DeleteSettingsKey();
  }

  bool hadLogPixels_ = false;
  DWORD logPixels_ = 0;
};

// On a screen at 120, 144 or 192 dpi, forms of the 96-dpi size had text a third
// smaller than every other window's. Catches a form, a control or a font left
// unscaled, a label cut at the new size, and a notice out of its corner.
TEST_F(DisplayScale, EachFormHasTheSizeOfTheScaleAndShowsAllItsText) {
  for (const Scale& scale : kScales) {
    SCOPED_TRACE(std::to_string(scale.dpi) + " dpi");
    SetLogPixels(static_cast<DWORD>(scale.dpi));
    StoreDestination(0);  // ask each time
    Program program;
    const RECT work = WorkArea();

    // The notice first, then the chooser.
    PressKey(VK_SNAPSHOT);
    HWND notice = program.WaitForWindow("TFlashForm");
    ASSERT_TRUE(notice);
    EXPECT_EQ(ClientSize(notice).cx, scale.flash.cx) << "the flash notice";
    EXPECT_EQ(ClientSize(notice).cy, scale.flash.cy) << "the flash notice";
    RECT r;
    GetWindowRect(notice, &r);
    EXPECT_EQ(r.right, work.right) << "the notice sits in the work area's corner";
    EXPECT_EQ(r.bottom, work.bottom);
    if (scale.dpi == 144) SaveWindowPicture(notice, "flash-144dpi");
    HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
    ASSERT_TRUE(chooser);
    HWND label = nullptr;
    for (HWND c = FindWindowExA(chooser, nullptr, "Static", nullptr); c;
         c = FindWindowExA(chooser, c, "Static", nullptr)) {
      if (!WindowText(c).empty()) label = c;
    }
    ASSERT_TRUE(label);
    const RECT bounds = BoundsIn(chooser, label);
    const Measured sentence = MeasureText(WindowText(label), Scaled(-13, scale.dpi), bounds.right - bounds.left);
    SCOPED_TRACE("the sentence's font is " + sentence.face + ", it needs " + std::to_string(sentence.extent.cy) +
                 " pixels");
    EXPECT_GE(bounds.bottom - bounds.top, sentence.extent.cy) << "the sentence is cut";
    EXPECT_EQ(bounds.right - bounds.left, Scaled(389, scale.dpi));
    // With the font the form names it keeps its size; with a wider one the label
    // grows by what the text needs, and the form with it.
    const int grown = sentence.face == "MS Sans Serif" ? 0 : std::max(0L, sentence.extent.cy - Scaled(51, scale.dpi));
    EXPECT_EQ(ClientSize(chooser).cx, scale.chooser.cx) << "the chooser";
    EXPECT_EQ(ClientSize(chooser).cy, scale.chooser.cy + grown) << "the chooser";
    for (const char* caption : {"&Stampante", "&File", "&Appunti", "Annulla"}) {
      HWND button = ChildWithText(chooser, "Button", caption);
      ASSERT_TRUE(button) << caption;
      const RECT b = BoundsIn(chooser, button);
      EXPECT_GE(b.top, bounds.bottom) << caption << " overlaps the sentence";
      EXPECT_LE(b.bottom, ClientSize(chooser).cy) << caption;
      EXPECT_LT(MeasureText(caption, Scaled(-11, scale.dpi), 0).extent.cx, b.right - b.left) << caption << " is cut";
    }
    if (scale.dpi == 144) SaveWindowPicture(chooser, "chooser-144dpi");
    ClickButton(chooser, "Annulla");
    ASSERT_TRUE(WaitFor([&] { return program.FindWindowOf("TFrScegli") == nullptr; }));

    ASSERT_TRUE(program.PickFromTrayMenu(3));
    HWND options = program.WaitForWindow("TfrOpzioni");
    ASSERT_TRUE(options);
    EXPECT_EQ(ClientSize(options).cx, scale.options.cx) << "the options dialog";
    EXPECT_EQ(ClientSize(options).cy, scale.options.cy) << "the options dialog";
    struct Item {
      const char* caption;
      bool radio;  // its text begins after its circle, about 16 pixels at 96 dpi
    };
    const Item items[] = {{"Copia su &stampante", true}, {"Salva come &file", true}, {"Copia negli &appunti", true},
                          {"&Chiede ogni volta", true}, {"OK", false}, {"Annulla", false}, {"&Disattiva", false}};
    for (const Item& item : items) {
      HWND button = ChildWithText(options, "Button", item.caption);
      ASSERT_TRUE(button) << item.caption;
      const RECT b = BoundsIn(options, button);
      EXPECT_LE(b.right, ClientSize(options).cx) << item.caption;
      EXPECT_LE(b.bottom, ClientSize(options).cy) << item.caption;
      const int room = b.right - b.left - (item.radio ? Scaled(16, scale.dpi) : 0);
      EXPECT_LT(MeasureText(item.caption, Scaled(-11, scale.dpi), 0).extent.cx, room) << item.caption << " is cut";
    }
    if (scale.dpi == 144) SaveWindowPicture(options, "options-144dpi");
    ClickButton(options, "Annulla");
    ASSERT_TRUE(WaitFor([&] { return program.FindWindowOf("TfrOpzioni") == nullptr; }));

    ASSERT_TRUE(program.PickFromTrayMenu(4));
    HWND box = program.WaitForWindow("TAboutForm");
    ASSERT_TRUE(box);
    EXPECT_EQ(ClientSize(box).cx, scale.about.cx) << "the about box";
    EXPECT_EQ(ClientSize(box).cy, scale.about.cy) << "the about box";
    if (scale.dpi == 144) {
      MoveMouse(2, 2);
      Pump(300);  // painted
      SaveWindowPicture(box, "about-144dpi");
    }
    if (scale.dpi == 192) {
      // Doubled pixel for pixel, every 2 x 2 block of the picture would be one
      // colour; stretched smoothly, most blocks blend their neighbours.
      MoveMouse(2, 2);
      Pump(300);
      RECT client;
      GetClientRect(box, &client);
      POINT origin = {0, 0};
      ClientToScreen(box, &origin);
      OffsetRect(&client, origin.x, origin.y);
      const Image shown = CaptureScreen(client);
      int blocks = 0, flat = 0;
      for (int y = 0; y + 1 < shown.height; y += 2) {
        for (int x = 0; x + 1 < shown.width; x += 2) {
          ++blocks;
          const std::uint32_t c = shown.At(x, y);
          flat += shown.At(x + 1, y) == c && shown.At(x, y + 1) == c && shown.At(x + 1, y + 1) == c;
        }
      }
      std::printf("[ scale    ] at 192 dpi, %d of %d blocks of the about box are one colour\n", flat, blocks);
      EXPECT_LT(flat * 2, blocks) << "the picture is doubled, not stretched smoothly";
    }
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return program.FindWindowOf("TAboutForm") == nullptr; }));
  }
}

// The maker's web site, as the program's scrambled literal holds it.
const std::string kWebAddress = "www.dravonel.it";
constexpr char kSavedHttp[] = "Software\\FotoscattoE2E\\scaled-http";

// A browser registered for "http" by its command line alone: the DDE test
// server, which logs the command line it was started with. What was registered
// before is put back afterwards.
class DisplayScaleClickAreas : public DisplayScale {
 protected:
  void SetUp() override {
    DisplayScale::SetUp();
    ddetest::StopAllServers();
    RegDeleteTreeA(HKEY_CURRENT_USER, kSavedHttp);
    HKEY http = nullptr, saved = nullptr;
    hadHttp_ = RegOpenKeyExA(HKEY_CLASSES_ROOT, "http", 0, KEY_READ, &http) == ERROR_SUCCESS;
    if (hadHttp_ && RegCreateKeyExA(HKEY_CURRENT_USER, kSavedHttp, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &saved,
                                    nullptr) == ERROR_SUCCESS) {
      RegCopyTreeA(http, nullptr, saved);
      RegCloseKey(saved);
    }
    if (http) RegCloseKey(http);
    RegDeleteTreeA(HKEY_CLASSES_ROOT, "http");
    log_ = ScratchDir() + "\\scaled-areas-dde.log";
    const std::string command = std::string("\"") + FOTOSCATTO_DDE_SERVER + "\" --log \"" + log_ + "\" %1";
    RegSetKeyValueA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", nullptr, REG_SZ, command.c_str(),
                    static_cast<DWORD>(command.size() + 1));
  }
  void TearDown() override {
    EXPECT_TRUE(ddetest::StopAllServers());
    RegDeleteTreeA(HKEY_CLASSES_ROOT, "http");
    HKEY saved = nullptr, http = nullptr;
    if (hadHttp_ && RegOpenKeyExA(HKEY_CURRENT_USER, kSavedHttp, 0, KEY_READ, &saved) == ERROR_SUCCESS) {
      if (RegCreateKeyExA(HKEY_CLASSES_ROOT, "http", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &http, nullptr) ==
          ERROR_SUCCESS) {
        RegCopyTreeA(saved, nullptr, http);
        RegCloseKey(http);
      }
      RegCloseKey(saved);
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, kSavedHttp);
    DisplayScale::TearDown();
  }

  // The browsers started so far, as the server logged them.
  std::size_t Started() const { return ddetest::Read(log_).starts.size(); }

  std::string log_;
  bool hadHttp_ = false;
};

struct Area {
  const char* name;
  int left, top, width, height;  // in the 96-dpi layout
};

// A point inside an area at the scale, off its centre so that an area left at
// its 96-dpi place would miss it.
POINT InArea(HWND box, const Area& area, int dpi) {
  POINT p = {Scaled(area.left + area.width * 3 / 4, dpi), Scaled(area.top + area.height * 3 / 4, dpi)};
  ClientToScreen(box, &p);
  return p;
}

// Catches click areas left at their 96-dpi places over a scaled picture: the flag
// would not flip the page and the address would open no browser.
TEST_F(DisplayScaleClickAreas, AClickAtAnAreasScaledPlaceDoesWhatTheAreaDoes) {
  const Area englishFlag = {"lnkEnglish", 43, 129, 44, 30};
  const Area italianFlag = {"lnkItaliano", 43, 90, 44, 30};
  const Area smallAddress = {"lnkURLPiccoloIT", 557, 462, 91, 16};
  for (const Scale& scale : kScales) {
    SCOPED_TRACE(std::to_string(scale.dpi) + " dpi");
    ddetest::StopAllServers();
    DeleteFileA(log_.c_str());
    SetLogPixels(static_cast<DWORD>(scale.dpi));
    Program program;
    ASSERT_TRUE(program.PickFromTrayMenu(4));
    HWND box = program.WaitForWindow("TAboutForm");
    ASSERT_TRUE(box);
    ASSERT_TRUE(WaitFor([&] { return VisiblePage(box) && WindowText(VisiblePage(box)) == "Italiano"; }));

    POINT at = InArea(box, smallAddress, scale.dpi);
    ClickMouse(MouseButton::Left, at.x, at.y);
    EXPECT_TRUE(WaitFor([&] { return Started() >= 1; }, 20000)) << "the address opened no browser";
    const ddetest::Log log = ddetest::Read(log_);
    if (!log.starts.empty()) {
      EXPECT_NE(log.starts[0].commandLine.find(kWebAddress), std::string::npos) << log.starts[0].commandLine;
    }
    EXPECT_TRUE(program.FindWindowOf("TAboutForm")) << "the box stays open";

    at = InArea(box, englishFlag, scale.dpi);
    ClickMouse(MouseButton::Left, at.x, at.y);
    EXPECT_TRUE(WaitFor([&] { return WindowText(VisiblePage(box)) == "English"; }, 5000)) << englishFlag.name;
    at = InArea(box, italianFlag, scale.dpi);
    ClickMouse(MouseButton::Left, at.x, at.y);
    EXPECT_TRUE(WaitFor([&] { return WindowText(VisiblePage(box)) == "Italiano"; }, 5000)) << italianFlag.name;
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return program.FindWindowOf("TAboutForm") == nullptr; }));
  }
}

// The screen as the X server shows it, 0x00RRGGBB, top-down.
bool XScreen(Image& out) {
  const std::string file = ScratchDir() + "\\scaled-grab-x.rgb";
  DeleteFileA(file.c_str());
  std::string size;
  if (RunUnix("xwd -root -silent | convert xwd:- -depth 8 rgb:'" + UnixPath(file) + "'") != 0) return false;
  if (RunUnix("xdpyinfo | sed -n 's/^ *dimensions: *\\([0-9]*x[0-9]*\\) pixels.*/\\1/p'", &size) != 0) return false;
  const std::size_t x = size.find('x');
  if (x == std::string::npos) return false;
  out.width = std::stoi(size.substr(0, x));
  out.height = std::stoi(size.substr(x + 1));
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() != static_cast<std::size_t>(out.width) * out.height * 3) return false;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    out.pixels[i] = static_cast<std::uint32_t>(bytes[i * 3]) << 16 | bytes[i * 3 + 1] << 8 | bytes[i * 3 + 2];
  }
  return true;
}

// A program the system scales would get a screen of fewer pixels (2 in 3 at
// 144 dpi), stretched; catches a grab of anything but the whole screen as the X
// server holds it.
TEST_F(DisplayScale, TheGrabAt144DpiIsTheWholeScreenPixelForPixel) {
  SetLogPixels(144);
  PutTextOnClipboard("before");
  StoreDestination(2);  // the clipboard
  Program program;
  PatternWindow pattern;
  PressKey(VK_SNAPSHOT);
  ASSERT_TRUE(WaitForClipboardChange());
  ASSERT_TRUE(program.Settle());
  ASSERT_TRUE(WaitFor([&] { return program.FindWindowOf("TFlashForm") == nullptr; }));
  Image grabbed, shown;
  ASSERT_TRUE(ReadClipboardBitmap(grabbed));
  ASSERT_TRUE(XScreen(shown));
  ASSERT_EQ(grabbed.width, shown.width) << "the screen's whole width";
  ASSERT_EQ(grabbed.height, shown.height) << "the screen's whole height";
  std::size_t differ = 0;
  for (std::size_t i = 0; i < shown.pixels.size(); ++i) differ += grabbed.pixels[i] != shown.pixels[i];
  EXPECT_EQ(differ, 0u) << "pixels differ from what the X server shows";
}

}  // namespace

namespace {

// WM_DPICHANGED as the system sends it: the new DPI in wParam, and in lParam the
// address of the suggested rectangle, which the window reads in its own process.
// The rectangle is written there; it is also put at the same address in this
// process, so that it reads the same whether Wine passes the address through or
// copies what it points to.
class RectangleInProgram {
 public:
  RectangleInProgram(DWORD pid, const RECT& rect) {
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ, FALSE, pid);
    if (!process_) return;
    // An address free in the program that this process already uses is kept
    // taken there while the next one is tried, and given back at the end.
    std::vector<void*> takenThere;
    for (int attempt = 0; attempt < 64 && !address_; ++attempt) {
      void* there = VirtualAllocEx(process_, nullptr, sizeof rect, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
      if (!there) break;
      if (VirtualAlloc(there, sizeof rect, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE) == there) {
        address_ = there;
      } else {
        takenThere.push_back(there);
      }
    }
    for (void* there : takenThere) VirtualFreeEx(process_, there, 0, MEM_RELEASE);
    if (!address_) return;
    std::memcpy(address_, &rect, sizeof rect);
    SIZE_T written = 0;
    if (!WriteProcessMemory(process_, address_, &rect, sizeof rect, &written) || written != sizeof rect) {
      Release();
    }
  }
  ~RectangleInProgram() {
    Release();
    if (process_) CloseHandle(process_);
  }
  RectangleInProgram(const RectangleInProgram&) = delete;
  RectangleInProgram& operator=(const RectangleInProgram&) = delete;

  LPARAM Address() const { return reinterpret_cast<LPARAM>(address_); }

 private:
  void Release() {
    if (!address_) return;
    VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    VirtualFree(address_, 0, MEM_RELEASE);
    address_ = nullptr;
  }

  HANDLE process_ = nullptr;
  void* address_ = nullptr;
};

// The chooser open at 96 dpi is told that its monitor is now at 144, then at
// 192, then at 96 again. Catches a form that keeps its 96-dpi controls in a
// window the system has made larger, a sentence cut at the new font, and one
// that drifts when the scale goes back and forth.
TEST_F(DisplayScale, AChangeOfScaleRescalesTheOpenChooser) {
  StoreDestination(0);
  Program program;
  PressKey(VK_SNAPSHOT);
  HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
  ASSERT_TRUE(chooser);
  ASSERT_EQ(ClientSize(chooser).cx, 397) << "the tests' prefix is at 96 dpi";
  for (const int dpi : {144, 192, 96}) {
    SCOPED_TRACE("to " + std::to_string(dpi) + " dpi");
    const Scale& scale =
        *std::find_if(std::begin(kScales), std::end(kScales), [&](const Scale& s) { return s.dpi == dpi; });
    // Where the window is, with the client area of the new scale. Wine draws the
    // frame at the scale the program started with, whatever the message says.
    RECT outer;
    GetWindowRect(chooser, &outer);
    const SIZE now = ClientSize(chooser);
    const RECT suggested = {outer.left + 10, outer.top + 10, outer.right + 10 + scale.chooser.cx - now.cx,
                            outer.bottom + 10 + scale.chooser.cy - now.cy};
    const RectangleInProgram rect(program.Pid(), suggested);
    ASSERT_TRUE(rect.Address());
    DWORD_PTR result = 0;
    ASSERT_TRUE(SendMessageTimeoutA(chooser, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), rect.Address(), SMTO_ABORTIFHUNG,
                                    5000, &result));
    GetWindowRect(chooser, &outer);
    EXPECT_TRUE(EqualRect(&outer, &suggested)) << "the window takes the suggested rectangle";
    EXPECT_EQ(ClientSize(chooser).cx, scale.chooser.cx);
    EXPECT_EQ(ClientSize(chooser).cy, scale.chooser.cy);
    HWND label = nullptr;
    for (HWND c = FindWindowExA(chooser, nullptr, "Static", nullptr); c;
         c = FindWindowExA(chooser, c, "Static", nullptr)) {
      if (!WindowText(c).empty()) label = c;
    }
    ASSERT_TRUE(label);
    const RECT bounds = BoundsIn(chooser, label);
    EXPECT_EQ(bounds.right - bounds.left, Scaled(389, dpi));
    const Measured sentence = MeasureText(WindowText(label), Scaled(-13, dpi), bounds.right - bounds.left);
    EXPECT_GE(bounds.bottom - bounds.top, sentence.extent.cy) << "the sentence is cut";
    HWND cancel = ChildWithText(chooser, "Button", "Annulla");
    ASSERT_TRUE(cancel);
    const RECT b = BoundsIn(chooser, cancel);
    EXPECT_EQ(b.left, Scaled(308, dpi));
    EXPECT_EQ(b.right - b.left, Scaled(85, dpi));
    EXPECT_EQ(b.bottom - b.top, Scaled(25, dpi));
  }
  ClickButton(chooser, "Annulla");
  EXPECT_TRUE(WaitFor([&] { return program.FindWindowOf("TFrScegli") == nullptr; }));
  EXPECT_TRUE(program.Running());
}

}  // namespace
