// A screen that moves while the program captures it: the painter (painter.cpp)
// repaints the whole screen red, then blue, as fast as it can. A picture read in
// parts at different moments comes out torn, red above and blue below; one read
// of the whole screen is one moment, torn only when the screen was itself half
// painted as the read came. Each capture is compared with one BitBlt of the whole
// screen taken right after it in the same run, against the same painter.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/driver/driver.h"
#include "tests/e2e/painted_screen.h"

using namespace e2e;

namespace {

constexpr int kCaptures = 20;

painted::Rows RowsOf(const Image& picture) {
  return painted::CountRows(picture.width, picture.height, [&](int x, int y) { return picture.At(x, y); });
}

// One BitBlt of the whole screen into a 32-bit DIB section: the least a grab can
// do, and one moment of the screen.
painted::Rows OneRead() {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  BITMAPINFO info = TopDown32Info(width, height);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ previous = SelectObject(dc, section);
  BitBlt(dc, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  const painted::Rows rows =
      painted::CountRows(width, height, [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; });
  SelectObject(dc, previous);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  DeleteObject(section);
  return rows;
}

// The painter, running until the test closes its standard input. Under Wine a
// window's drawing goes into a copy in the program's memory, which Wine sends
// to the X server now and then, a 4K screen in three requests (it is larger
// than the largest one): the screen itself showed a half-sent frame about a
// fifth of the time, and changed a few times a second. So Wine's X11 driver is
// told to draw the painter's windows on the X server itself (the "X11 Driver"
// setting ClientSideGraphics, for that program alone): each FillRect is then one
// request, and the screen changes whole, as fast as the X server fills it.
class Painter {
 public:
  Painter() {
    const char* path = std::getenv("FOTOSCATTO_PAINTER");
    if (!path) return;
    std::string name = path;
    name = name.substr(name.find_last_of("\\/") + 1);
    const std::string key = "Software\\Wine\\AppDefaults\\" + name + "\\X11 Driver";
    HKEY settings = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &settings, nullptr) ==
        ERROR_SUCCESS) {
      RegSetValueExA(settings, "ClientSideGraphics", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
      RegCloseKey(settings);
    }
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE read = nullptr;
    if (!CreatePipe(&read, &input_, &inherited, 0)) return;
    SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = read;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::string command = "\"" + std::string(path) + "\"";
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    started_ = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info_);
    CloseHandle(read);
  }
  ~Painter() {
    if (input_) CloseHandle(input_);  // the end of its input ends it
    if (started_) {
      if (WaitForSingleObject(info_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(info_.hProcess, 1);
      CloseHandle(info_.hProcess);
      CloseHandle(info_.hThread);
    }
  }
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Its window covers the screen and it has painted it both colours.
  bool Painting() const {
    if (!started_) return false;
    bool red = false, blue = false;
    return WaitFor(
        [&] {
          const painted::Rows rows = OneRead();
          if (rows.other) return false;
          red |= rows.red > 0;
          blue |= rows.blue > 0;
          return red && blue;
        },
        20000);
  }

 private:
  HANDLE input_ = nullptr;
  PROCESS_INFORMATION info_ = {};
  bool started_ = false;
};

TEST(TornCaptures, APictureOfAScreenThatMovesIsOneMomentAsOneReadOfTheScreenIs) {
  StoreDestination(2);  // the clipboard
  Program program;
  Painter painter;
  ASSERT_TRUE(painter.Painting()) << "the painter (FOTOSCATTO_PAINTER) must cover the screen and paint it";
  int torn = 0, oneReadTorn = 0;
  std::string rowsSeen;
  for (int i = 0; i < kCaptures; ++i) {
    PutTextOnClipboard("before");
    PressKey(VK_SNAPSHOT);
    ASSERT_TRUE(WaitForClipboardChange(20000)) << "capture " << i;
    ASSERT_TRUE(program.Settle());
    Image picture;
    ASSERT_TRUE(ReadClipboardBitmap(picture)) << "capture " << i;
    ASSERT_EQ(picture.width, GetSystemMetrics(SM_CXSCREEN));
    ASSERT_EQ(picture.height, GetSystemMetrics(SM_CYSCREEN));
    const painted::Rows rows = RowsOf(picture);
    EXPECT_EQ(rows.other, 0) << "capture " << i << ": the picture must be of the painter's screen alone";
    const painted::Rows reference = OneRead();
    EXPECT_EQ(reference.other, 0) << "read " << i << ": the screen must be the painter's alone";
    torn += rows.Torn();
    oneReadTorn += reference.Torn();
    if (rows.Torn()) {
      rowsSeen += " " + std::to_string(rows.red) + "/" + std::to_string(rows.mixed) + "/" + std::to_string(rows.blue);
    }
  }
  std::printf("[ torn ] %dx%d: the program's captures torn in %d of %d, one BitBlt of the screen in %d of %d "
              "(torn captures' rows red/mixed/blue:%s)\n",
              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), torn, kCaptures, oneReadTorn, kCaptures,
              rowsSeen.empty() ? " none" : rowsSeen.c_str());
  EXPECT_LE(torn, oneReadTorn + 2) << "a capture must be one moment of the screen, as one read of it is";
  program.PostClose();
  EXPECT_TRUE(program.WaitForExit(10000));
}

}  // namespace
