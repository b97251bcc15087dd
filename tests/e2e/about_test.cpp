// The about box, as the user meets it: opened from the tray menu (or at start-up
// with "start"), looked at, clicked, pointed at and closed.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/images/jpeg_decoder.h"
#include "tests/driver/driver.h"
#include "tools/dde_server/dde_test_server.h"

using namespace e2e;

namespace {

constexpr COLORREF kNavy = RGB(0, 0, 128);

struct Area {
  const char* name;
  int left, top, width, height;
  const char* hint;
};

// The click areas of each page, in client coordinates.
const Area kEnglishSwitch = {"lnkEnglish", 43, 129, 44, 30, "Click here to read this page in english"};
const Area kItalianSwitch = {"lnkItaliano", 43, 90, 44, 30, "Clicca qui per leggere questa pagina in italiano"};
const Area kItalianAreas[] = {
    kEnglishSwitch,
    {"lnkURLGrandeIT", 666, 7, 80, 537, "Clicca qui per visitare il nostro sito"},
    {"lnkURLPiccoloIT", 557, 462, 91, 16, "Clicca qui per visitare il nostro sito"},
};
const Area kEnglishAreas[] = {
    kItalianSwitch,
    {"lnkURLPiccoloEN", 539, 496, 91, 16, "Click here to visit our site"},
    {"lnkURLGrandeEN", 666, 7, 80, 537, "Click here to visit our site"},
};

// A point of the pictures that lies in no click area on either page.
constexpr POINT kOnPicture = {300, 300};

// A page's picture as the decoder gives it, top-down, 0x00RRGGBB.
Image PagePicture(const char* file) {
  std::ifstream in(std::string(FOTOSCATTO_SOURCE_DIR) + "/resources/" + file, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const DecodedJpeg jpeg = DecodeJpeg(bytes);
  Image image;
  image.width = jpeg.width;
  image.height = jpeg.height;
  image.pixels.resize(static_cast<std::size_t>(jpeg.width) * jpeg.height);
  for (int y = 0; y < jpeg.height; ++y) {
    const std::uint8_t* row = &jpeg.pixels[static_cast<std::size_t>(jpeg.height - 1 - y) * jpeg.row_bytes];
    for (int x = 0; x < jpeg.width; ++x) {
      image.pixels[static_cast<std::size_t>(y) * jpeg.width + x] =
          row[x * 3] | row[x * 3 + 1] << 8 | static_cast<std::uint32_t>(row[x * 3 + 2]) << 16;
    }
  }
  return image;
}

const Image& ItalianPicture() {
  static const Image image = PagePicture("about_italiano.jpg");
  return image;
}

const Image& EnglishPicture() {
  static const Image image = PagePicture("about_english.jpg");
  return image;
}

class AboutBox : public ::testing::Test {
 protected:
  void SetUp() override { DeleteSettingsKey(); }
  void TearDown() override { DeleteSettingsKey(); }

  // The tray menu's last entry, "&About".
  static HWND Open(const Program& program) {
    if (!program.PickFromTrayMenu(4)) return nullptr;
    HWND box = program.WaitForWindow("TAboutForm");
    if (box) WaitFor([&] { return ShowsItalian(box) || ShowsEnglish(box); }, 5000);  // painted
    return box;
  }

  static bool Gone(const Program& program, DWORD timeoutMs = 5000) {
    return WaitFor([&] { return program.FindWindowOf("TAboutForm") == nullptr; }, timeoutMs);
  }

  // A client point of the box on the screen.
  static POINT OnScreen(HWND box, int x, int y) {
    POINT p = {x, y};
    ClientToScreen(box, &p);
    return p;
  }
  static POINT CentreOf(HWND box, const Area& area) {
    return OnScreen(box, area.left + area.width / 2, area.top + area.height / 2);
  }

  // The pixels of the client area that differ from the picture (the pointer is
  // moved off the box first, so that no hint covers it).
  static int Mismatches(HWND box, const Image& picture) {
    MoveMouse(2, 2);
    Pump(200);
    RECT client;
    GetClientRect(box, &client);
    const POINT origin = OnScreen(box, 0, 0);
    OffsetRect(&client, origin.x, origin.y);
    const Image shown = CaptureScreen(client);
    if (shown.width != picture.width || shown.height != picture.height) return -1;
    int differ = 0;
    for (std::size_t i = 0; i < shown.pixels.size(); ++i) differ += shown.pixels[i] != picture.pixels[i];
    return differ;
  }
  static bool ShowsItalian(HWND box) { return Mismatches(box, ItalianPicture()) == 0; }
  static bool ShowsEnglish(HWND box) { return Mismatches(box, EnglishPicture()) == 0; }

  // Clicks the language switch of the page shown and waits for the other page. The
  // box takes the mouse and the keys in the order they came, so once the page has
  // flipped it has handled all that came before the click.
  static bool FlipPage(HWND box, bool& english) {
    const POINT at = CentreOf(box, english ? kItalianSwitch : kEnglishSwitch);
    ClickMouse(MouseButton::Left, at.x, at.y);
    english = !english;
    return WaitFor([&] { return english ? ShowsEnglish(box) : ShowsItalian(box); }, 5000);
  }

  // The window that has the program's mouse capture.
  static HWND Capture(const Program& program) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    DWORD thread = GetWindowThreadProcessId(program.MainWindow(), nullptr);
    return GetGUIThreadInfo(thread, &info) ? info.hwndCapture : nullptr;
  }

  // The visible hint window of the program and its text, if one shows.
  static std::string ShownHint(const Program& program) {
    HWND tip = program.FindHint();
    return tip ? WindowText(tip) : "";
  }
};

TEST_F(AboutBox, FirstOpeningShowsTheItalianPageCentredOnANavyStrip) {
  Program program;
  HWND box = Open(program);
  ASSERT_TRUE(box);
  EXPECT_TRUE(program.WaitUntilInFront(box)) << "in front, with the keyboard";
  EXPECT_EQ(Mismatches(box, ItalianPicture()), 0) << "the Italian picture, pixel for pixel";
  SaveScreenshot("about-italiano");

  RECT outer, client, work;
  GetWindowRect(box, &outer);
  GetClientRect(box, &client);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(outer.right - outer.left, 752);
  EXPECT_EQ(outer.bottom - outer.top, 552);
  EXPECT_EQ(client.right, 750);
  EXPECT_EQ(client.bottom, 550);
  EXPECT_EQ(outer.left, work.left + (work.right - work.left - 752) / 2);
  EXPECT_EQ(outer.top, work.top + (work.bottom - work.top - 552) / 2);
  const POINT origin = OnScreen(box, 0, 0);
  EXPECT_EQ(origin.x, outer.left + 1) << "one pixel of strip on the left";
  EXPECT_EQ(origin.y, outer.top + 1) << "and on top";

  const LONG style = GetWindowLongA(box, GWL_STYLE);
  EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU)) << "no caption, frame or system menu";
  EXPECT_FALSE(GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_TOPMOST) << "not stay-on-top";

  // The strip: every pixel of the outer ring is navy.
  MoveMouse(2, 2);
  Pump(200);
  const Image frame = CaptureScreen(outer);
  int notNavy = 0;
  const std::uint32_t navy = GetRValue(kNavy) << 16 | GetGValue(kNavy) << 8 | GetBValue(kNavy);
  for (int x = 0; x < frame.width; ++x) {
    notNavy += frame.At(x, 0) != navy;
    notNavy += frame.At(x, frame.height - 1) != navy;
  }
  for (int y = 1; y < frame.height - 1; ++y) {
    notNavy += frame.At(0, y) != navy;
    notNavy += frame.At(frame.width - 1, y) != navy;
  }
  EXPECT_EQ(notNavy, 0);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(Gone(program));
}

TEST_F(AboutBox, TheLanguageSwitchFlipsThePageAndTheNextOpeningKeepsIt) {
  Program program;
  HWND box = Open(program);
  ASSERT_TRUE(box);
  ASSERT_TRUE(ShowsItalian(box));
  const POINT flag = CentreOf(box, kEnglishSwitch);
  ClickMouse(MouseButton::Left, flag.x, flag.y);
  EXPECT_TRUE(WaitFor([&] { return ShowsEnglish(box); }, 3000)) << "the English page, pixel for pixel";
  EXPECT_TRUE(program.FindWindowOf("TAboutForm")) << "a click area does not close the box";
  SaveScreenshot("about-english");
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(Gone(program));

  box = Open(program);
  ASSERT_TRUE(box);
  EXPECT_EQ(Mismatches(box, EnglishPicture()), 0) << "the page shown last";
  const POINT back = CentreOf(box, kItalianSwitch);
  ClickMouse(MouseButton::Left, back.x, back.y);
  EXPECT_TRUE(WaitFor([&] { return ShowsItalian(box); }, 3000));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(Gone(program));
}

TEST_F(AboutBox, APressOfAnyButtonOnThePictureClosesTheBox) {
  Program program;
  for (MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
    const int which = static_cast<int>(button);
    HWND box = Open(program);
    ASSERT_TRUE(box) << which;
    const POINT at = OnScreen(box, kOnPicture.x, kOnPicture.y);
    MoveMouse(at.x, at.y);
    MouseDown(button);
    EXPECT_TRUE(Gone(program)) << "button " << which << ": the press alone closes it";
    MouseUp(button);
    EXPECT_TRUE(program.Running());
  }
}

TEST_F(AboutBox, AnAreaTakesThePressAndClicksOnAReleaseInsideIt) {
  struct Case {
    const char* what;
    MouseButton button;
    bool releaseInside;
    bool flips;
  } cases[] = {
      {"left, released inside", MouseButton::Left, true, true},
      {"left, released outside", MouseButton::Left, false, false},
      {"right", MouseButton::Right, true, false},
      {"middle", MouseButton::Middle, true, false},
  };
  Program program;
  for (const Case& c : cases) {
    HWND box = Open(program);
    ASSERT_TRUE(box) << c.what;
    ASSERT_TRUE(ShowsItalian(box)) << c.what;
    const POINT flag = CentreOf(box, kEnglishSwitch);
    MoveMouse(flag.x, flag.y);
    MouseDown(c.button);
    if (c.button == MouseButton::Left) {
      // The area takes the press: the box captures the mouse.
      EXPECT_TRUE(WaitFor(
          [&] {
            HWND capture = Capture(program);
            return capture && (capture == box || IsChild(box, capture));
          },
          5000))
          << c.what << ": capture " << Capture(program) << ", the box " << box;
    }
    EXPECT_TRUE(program.FindWindowOf("TAboutForm")) << c.what << ": the press does not close the box";
    if (!c.releaseInside) {
      const POINT away = OnScreen(box, kOnPicture.x, kOnPicture.y);
      MoveMouse(away.x, away.y);
    }
    // Nothing happens before the release: the page is still the Italian one.
    EXPECT_EQ(Mismatches(box, ItalianPicture()), 0) << c.what;
    MoveMouse(c.releaseInside ? flag.x : OnScreen(box, kOnPicture.x, kOnPicture.y).x,
              c.releaseInside ? flag.y : OnScreen(box, kOnPicture.x, kOnPicture.y).y);
    MouseUp(c.button);
    if (c.flips) {
      EXPECT_TRUE(WaitFor([&] { return ShowsEnglish(box); }, 5000)) << c.what;
    } else {
      // A release that flipped the page would make this click flip it back.
      bool english = false;
      EXPECT_TRUE(FlipPage(box, english)) << c.what << ": the release flipped the page or closed the box";
    }
    EXPECT_TRUE(program.FindWindowOf("TAboutForm")) << c.what << ": nor does the release";
    const POINT back = CentreOf(box, kItalianSwitch);
    ClickMouse(MouseButton::Left, back.x, back.y);
    ASSERT_TRUE(WaitFor([&] { return ShowsItalian(box); }, 5000)) << c.what;
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(Gone(program)) << c.what;
  }
}

TEST_F(AboutBox, EscClosesTheBoxAndNoOtherKeyDoes) {
  Program program;
  HWND box = Open(program);
  ASSERT_TRUE(box);
  ASSERT_TRUE(program.WaitUntilInFront(box)) << "the keys must reach it";
  bool english = false;
  for (WORD key : {WORD(VK_RETURN), WORD(VK_SPACE), WORD(VK_TAB), WORD('A'), WORD(VK_F1), WORD(VK_LEFT)}) {
    PressKey(key);
    EXPECT_TRUE(FlipPage(box, english)) << "key " << key << " closed the box";
    EXPECT_TRUE(program.FindWindowOf("TAboutForm")) << "key " << key;
  }
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(Gone(program));
  EXPECT_TRUE(program.Running());
}

TEST_F(AboutBox, AreasShowTheHandCursorAndThePictureTheArrow) {
  const std::string hand = SystemPointer(IDC_HAND);
  const std::string arrow = SystemPointer(IDC_ARROW);
  ASSERT_NE(hand, "") << "the pointer can be read from the X server";
  ASSERT_NE(hand, arrow);
  Program program;
  HWND box = Open(program);
  ASSERT_TRUE(box);
  auto pointerAt = [&](int x, int y) {
    const POINT at = OnScreen(box, x, y);
    MoveMouse(at.x - 1, at.y);
    MoveMouse(at.x, at.y);
    Pump(200);
    return ShownPointer();
  };
  for (const Area& area : kItalianAreas) {
    EXPECT_EQ(pointerAt(area.left + area.width / 2, area.top + area.height / 2), hand) << area.name;
    EXPECT_EQ(pointerAt(kOnPicture.x, kOnPicture.y), arrow) << area.name;
  }
  // Just inside and just outside an area's edges.
  EXPECT_EQ(pointerAt(kEnglishSwitch.left, kEnglishSwitch.top), hand);
  EXPECT_EQ(pointerAt(kEnglishSwitch.left + kEnglishSwitch.width - 1, kEnglishSwitch.top + kEnglishSwitch.height - 1),
            hand);
  EXPECT_EQ(pointerAt(kEnglishSwitch.left + kEnglishSwitch.width, kEnglishSwitch.top), arrow);
  EXPECT_EQ(pointerAt(kEnglishSwitch.left, kEnglishSwitch.top - 1), arrow);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(Gone(program));
}

TEST_F(AboutBox, RestingOnAnAreaShowsItsHint) {
  Program program;
  HWND box = Open(program);
  ASSERT_TRUE(box);
  auto check = [&](const Area& area) {
    const POINT at = CentreOf(box, area);
    MoveMouse(at.x - 1, at.y);
    MoveMouse(at.x, at.y);
    EXPECT_TRUE(WaitFor([&] { return ShownHint(program) == area.hint; }, 5000))
        << area.name << ": shows \"" << ShownHint(program) << "\"";
  };
  for (const Area& area : kItalianAreas) check(area);
  SaveScreenshot("about-hint");
  const POINT flag = CentreOf(box, kEnglishSwitch);
  ClickMouse(MouseButton::Left, flag.x, flag.y);
  ASSERT_TRUE(WaitFor([&] { return ShowsEnglish(box); }, 3000));
  for (const Area& area : kEnglishAreas) check(area);
  // The picture itself has no hint.
  const POINT off = OnScreen(box, kOnPicture.x, kOnPicture.y);
  MoveMouse(off.x, off.y);
  EXPECT_TRUE(WaitFor([&] { return ShownHint(program).empty(); }, 5000));
  Pump(1500);
  EXPECT_EQ(ShownHint(program), "");
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(Gone(program));
}

// The hint is a window of the box's own: while it shows, the box keeps the
// foreground and the keyboard, and it does not come back with the box.
TEST_F(AboutBox, AHintLeavesTheKeyboardToTheBoxAndGoesWithIt) {
  Program program;
  HWND box = Open(program);
  ASSERT_TRUE(box);
  ASSERT_TRUE(program.WaitUntilInFront(box));
  const POINT at = CentreOf(box, kEnglishSwitch);
  MoveMouse(at.x - 1, at.y);
  MoveMouse(at.x, at.y);
  ASSERT_TRUE(WaitFor([&] { return ShownHint(program) == kEnglishSwitch.hint; }, 5000));
  int lost = 0, samples = 0;
  for (const DWORD start = GetTickCount(); GetTickCount() - start < 600; Sleep(5), ++samples) {
    const HWND focus = program.Focus();
    lost += GetForegroundWindow() != box || !focus || (focus != box && !IsChild(box, focus));
  }
  EXPECT_EQ(lost, 0) << "of " << samples << " samples, the box had lost the foreground or the keyboard";
  EXPECT_EQ(ShownHint(program), kEnglishSwitch.hint) << "still showing";
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(Gone(program));
  EXPECT_FALSE(program.FindHint()) << "a hint left showing after its box went";
  box = Open(program);
  ASSERT_TRUE(box);
  bool hint = false;
  for (const DWORD start = GetTickCount(); GetTickCount() - start < 1500 && !hint; Pump(10)) {
    hint = program.FindHint() != nullptr;
  }
  EXPECT_FALSE(hint) << "a hint came back with the box";
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(Gone(program));
}

TEST_F(AboutBox, StartShowsTheOptionsDialogAndThenTheAboutBox) {
  Program program(ProgramOptions().Arguments("start"));
  HWND options = program.WaitForWindow("TfrOpzioni", "Opzioni Fotoscatto");
  ASSERT_TRUE(options);
  ASSERT_TRUE(program.Settle());
  EXPECT_FALSE(program.FindWindowOf("TAboutForm")) << "not before the options dialog has closed";
  ClickButton(options, "Annulla");
  HWND box = program.WaitForWindow("TAboutForm");
  ASSERT_TRUE(box);
  EXPECT_TRUE(program.WaitUntilInFront(box)) << "in front, with the keyboard";
  EXPECT_TRUE(WaitFor([&] { return ShowsItalian(box); }, 5000));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(Gone(program));
  // The tray menu's entry shows the same box again.
  box = Open(program);
  EXPECT_TRUE(box);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(Gone(program));
}

TEST_F(AboutBox, DisattivaAtStartUpEndsTheProgramWithoutWaitingOnTheAboutBox) {
  Program program(ProgramOptions().Arguments("start"));
  HWND options = program.WaitForWindow("TfrOpzioni", "Opzioni Fotoscatto");
  ASSERT_TRUE(options);
  ClickButton(options, "&Disattiva");
  DWORD code = 1;
  EXPECT_TRUE(program.WaitForExit(10000, &code)) << "the about box that follows ends at once";
  EXPECT_EQ(code, 0u);
}

TEST_F(AboutBox, TheTrayIsDeafWhileTheBoxIsOpen) {
  StoreDestination(0);
  Program program;
  HWND box = Open(program);
  ASSERT_TRUE(box);
  program.Tray(WM_RBUTTONDOWN);
  program.Tray(WM_LBUTTONDBLCLK);
  ASSERT_TRUE(program.Settle());
  EXPECT_FALSE(program.FindWindowOf("#32768")) << "no menu while a command runs";
  EXPECT_FALSE(program.FindWindowOf("TFrScegli")) << "no capture from the tray either";
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(Gone(program));
  program.Tray(WM_RBUTTONDOWN);
  EXPECT_TRUE(program.WaitForWindow("#32768")) << "the menu works again";
  PressKey(VK_ESCAPE);
}

// The maker's web site, as the program's scrambled literal holds it.
const std::string kWebAddress = "www.dravonel.it";
constexpr char kHttp[] = "http";
constexpr char kSavedHttp[] = "Software\\FotoscattoE2E\\http";
constexpr char kService[] = "FotoscattoAbout";
constexpr char kTopic[] = "WWW_OpenURL";

// A browser registered for "http" that takes addresses by DDE: the test server,
// started by its command line when it does not answer. Whatever was registered
// before is put back afterwards.
class AboutBoxWebSite : public AboutBox {
 protected:
  void SetUp() override {
    AboutBox::SetUp();
    ddetest::StopAllServers();
    RegDeleteTreeA(HKEY_CURRENT_USER, kSavedHttp);
    HKEY saved = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kSavedHttp, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &saved, nullptr) ==
        ERROR_SUCCESS) {
      HKEY http = nullptr;
      hadHttp_ = RegOpenKeyExA(HKEY_CLASSES_ROOT, kHttp, 0, KEY_READ, &http) == ERROR_SUCCESS;
      if (hadHttp_) {
        RegCopyTreeA(http, nullptr, saved);
        RegCloseKey(http);
      }
      RegCloseKey(saved);
    }
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kHttp);
    log_ = ScratchDir() + "\\about-dde.log";
    DeleteFileA(log_.c_str());
  }

  void TearDown() override {
    EXPECT_TRUE(ddetest::StopAllServers());
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kHttp);
    if (hadHttp_) {
      HKEY saved = nullptr, http = nullptr;
      if (RegOpenKeyExA(HKEY_CURRENT_USER, kSavedHttp, 0, KEY_READ, &saved) == ERROR_SUCCESS) {
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, kHttp, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &http, nullptr) ==
            ERROR_SUCCESS) {
          RegCopyTreeA(saved, nullptr, http);
          RegCloseKey(http);
        }
        RegCloseKey(saved);
      }
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, kSavedHttp);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\FotoscattoE2E");
    AboutBox::TearDown();
  }

  std::string ServerCommand() const {
    return std::string("\"") + FOTOSCATTO_DDE_SERVER + "\" --service " + kService + " --topic " + kTopic +
           " --log \"" + log_ + "\"";
  }

  static void SetDefault(const std::string& path, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << path;
    EXPECT_EQ(RegSetValueExA(key, "", 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS) << path;
    RegCloseKey(key);
  }
  static void SetText(const std::string& path, const std::string& text) {
    SetDefault(path, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
  }

  void RegisterBrowser() const {
    SetText("http\\shell\\open\\command", ServerCommand());
    SetText("http\\shell\\open\\ddeexec", "%1");
    SetText("http\\shell\\open\\ddeexec\\Application", kService);
    SetText("http\\shell\\open\\ddeexec\\Topic", kTopic);
  }

  bool StartServer() const {
    std::string command = ServerCommand();
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
      return false;
    }
    const bool ready = WaitForInputIdle(info.hProcess, 20000) == 0;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return ready;
  }

  std::vector<std::string> Executes() const { return ddetest::Read(log_).executes; }

  std::string log_;
  bool hadHttp_ = false;
};

TEST_F(AboutBoxWebSite, EachWebSiteAreaSendsTheAddressToTheBrowserAndTheBoxStaysOpen) {
  struct Case {
    const char* what;
    bool serverRunning;  // otherwise the registered command starts it
  } cases[] = {{"a browser that is running", true}, {"a browser that the command starts", false}};
  const std::string macro = kWebAddress + std::string(1, '\0');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ddetest::StopAllServers();
    DeleteFileA(log_.c_str());
    RegisterBrowser();
    if (c.serverRunning) {
      ASSERT_TRUE(StartServer());
    }
    Program program;
    HWND box = Open(program);
    ASSERT_TRUE(box);
    std::size_t sent = 0;
    auto clickAndExpectTheAddress = [&](const Area& area) {
      const POINT at = CentreOf(box, area);
      ClickMouse(MouseButton::Left, at.x, at.y);
      ++sent;
      EXPECT_TRUE(WaitFor([&] { return Executes().size() >= sent; }, 20000)) << area.name;
      const std::vector<std::string> executes = Executes();
      if (executes.size() >= sent) {
        EXPECT_EQ(executes[sent - 1], macro) << area.name;
      }
      EXPECT_TRUE(program.FindWindowOf("TAboutForm")) << area.name << ": the box stays open";
    };
    clickAndExpectTheAddress(kItalianAreas[1]);
    clickAndExpectTheAddress(kItalianAreas[2]);
    const POINT flag = CentreOf(box, kEnglishSwitch);
    ClickMouse(MouseButton::Left, flag.x, flag.y);
    ASSERT_TRUE(WaitFor([&] { return ShowsEnglish(box); }, 3000));
    clickAndExpectTheAddress(kEnglishAreas[1]);
    clickAndExpectTheAddress(kEnglishAreas[2]);
    EXPECT_EQ(ddetest::Read(log_).starts.size(), 1u) << "one browser, started at most once";
    ASSERT_TRUE(program.Settle());
    EXPECT_EQ(program.FindWindowOf("#32770", "Fotoscatto"), nullptr) << "nothing to report";
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(Gone(program));
  }
}

TEST_F(AboutBoxWebSite, ACommandThatIsNotTextGivesTheErrorBoxAndTheBoxStaysUsable) {
  const DWORD number = 1;
  SetDefault("http\\shell\\open\\command", REG_DWORD, &number, sizeof number);
  Program program;
  HWND box = Open(program);
  ASSERT_TRUE(box);
  const POINT site = CentreOf(box, kItalianAreas[2]);
  ClickMouse(MouseButton::Left, site.x, site.y);
  EXPECT_EQ(TakeErrorBox(program), "Invalid data type for ''");
  EXPECT_TRUE(program.FindWindowOf("TAboutForm")) << "the box stays open";
  EXPECT_FALSE(ddetest::Read(log_).exists) << "no browser started";
  // And it still works: the language switch, a second try, Esc.
  const POINT flag = CentreOf(box, kEnglishSwitch);
  ClickMouse(MouseButton::Left, flag.x, flag.y);
  EXPECT_TRUE(WaitFor([&] { return ShowsEnglish(box); }, 3000));
  const POINT again = CentreOf(box, kEnglishAreas[1]);
  ClickMouse(MouseButton::Left, again.x, again.y);
  EXPECT_EQ(TakeErrorBox(program), "Invalid data type for ''");
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(Gone(program));
}

TEST_F(AboutBoxWebSite, NoBrowserRegisteredDoesNothingAndTheNextCaptureIsDelivered) {
  // SetUp left no "http" handler at all.
  StoreDestination(2);
  PutTextOnClipboard("before");
  Program program;
  HWND box = Open(program);
  ASSERT_TRUE(box);
  const POINT site = CentreOf(box, kItalianAreas[2]);
  ClickMouse(MouseButton::Left, site.x, site.y);
  // Behind the click, a flip of the page: the click has been handled once it flips.
  bool english = false;
  EXPECT_TRUE(FlipPage(box, english));
  ASSERT_TRUE(program.Settle());
  EXPECT_EQ(program.FindWindowOf("#32770", "Fotoscatto"), nullptr) << "nothing to report";
  EXPECT_TRUE(program.FindWindowOf("TAboutForm")) << "the box stays open";
  EXPECT_FALSE(ddetest::Read(log_).exists) << "no browser started";
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(Gone(program));
  // Watched by its sequence number: polling its contents could keep the clipboard busy.
  const DWORD before = GetClipboardSequenceNumber();
  PressKey(VK_SNAPSHOT);
  EXPECT_TRUE(WaitFor([&] { return GetClipboardSequenceNumber() != before; })) << "the next capture is delivered";
}

}  // namespace
