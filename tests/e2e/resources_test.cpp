// What the executable carries: icon, manifest, version, sound and animation.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/driver/driver.h"
#include "tests/unit/icon_picture.h"

namespace {

class ProgramImage : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExA(e2e::ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module_) << e2e::ProgramPath();
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }

  std::string Bytes(const char* name, const char* type, WORD language = 0) const {
    HRSRC info = language ? FindResourceExA(module_, type, name, language) : FindResourceA(module_, name, type);
    if (!info) return "";
    HGLOBAL data = LoadResource(module_, info);
    return std::string(static_cast<const char*>(LockResource(data)), SizeofResource(module_, info));
  }

  static std::string SourceFile(const std::string& relative) {
    std::ifstream file(std::string(FOTOSCATTO_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }

  HMODULE module_ = nullptr;
};

// Per monitor where the system knows it (Windows 10 1607 on reads dpiAwareness,
// 8.1 "true/pm"), system-aware on Windows 7 and 8, which take "true/pm" so.
TEST_F(ProgramImage, ManifestDeclaresTheProgramAwareOfEachMonitorsDpi) {
  const std::string manifest = Bytes(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  ASSERT_FALSE(manifest.empty());
  EXPECT_NE(manifest.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">"
                          "true/pm</dpiAware>"),
            std::string::npos);
  EXPECT_NE(manifest.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                          "PerMonitorV2, PerMonitor</dpiAwareness>"),
            std::string::npos);
}

// The icon as the tray and the title bars get it: the artwork's every picture,
// the 16-colour one and one in true colour for each size, with an edge seen on
// a light and on a dark taskbar.
TEST_F(ProgramImage, MainIconCarriesEveryPictureOfTheArtwork) {
  const std::string group = Bytes("MAINICON", MAKEINTRESOURCEA(14));
  const std::string file = SourceFile("resources/fotoscatto.ico");
  const std::vector<icon_picture::Entry> artwork =
      icon_picture::ReadIcoFile(std::vector<std::uint8_t>(file.begin(), file.end()));
  struct Expected {
    int size, colours, bits;
  };
  const Expected expected[] = {{16, 16, 4}, {16, 0, 32}, {20, 0, 32}, {24, 0, 32},
                               {32, 0, 32}, {40, 0, 32}, {48, 0, 32}};
  const std::size_t count = std::size(expected);
  ASSERT_GE(group.size(), 6u);
  const auto* b = reinterpret_cast<const unsigned char*>(group.data());
  ASSERT_EQ(b[4] | b[5] << 8, static_cast<int>(count)) << "pictures";
  ASSERT_EQ(group.size(), 6 + 14 * count);
  ASSERT_EQ(artwork.size(), count);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* entry = b + 6 + 14 * i;
    SCOPED_TRACE(std::to_string(expected[i].size) + " px, " + std::to_string(expected[i].bits) + " bits");
    EXPECT_EQ(entry[0], expected[i].size) << "width";
    EXPECT_EQ(entry[1], expected[i].size) << "height";
    EXPECT_EQ(entry[2], expected[i].colours) << "colours";
    EXPECT_EQ(entry[6] | entry[7] << 8, expected[i].bits) << "bits per pixel";
    const std::string image = Bytes(MAKEINTRESOURCEA(entry[12] | entry[13] << 8), MAKEINTRESOURCEA(3));
    EXPECT_EQ(image.size(), static_cast<std::size_t>(entry[8] | entry[9] << 8 | entry[10] << 16));
    EXPECT_TRUE(image == std::string(artwork[i].image.begin(), artwork[i].image.end()))
        << "the checked artwork is the one embedded";
    const icon_picture::Picture picture = icon_picture::ReadDib(std::vector<std::uint8_t>(image.begin(), image.end()));
    ASSERT_EQ(picture.error, "");
    EXPECT_EQ(picture.width, expected[i].size);
    EXPECT_EQ(picture.bits, expected[i].bits);
    if (picture.bits != 32) continue;
    EXPECT_EQ(icon_picture::UnseenEdge(picture, {243, 243, 243, 255}, 3.0).size(), 0u) << "on a light taskbar";
    EXPECT_EQ(icon_picture::UnseenEdge(picture, {32, 32, 32, 255}, 3.0).size(), 0u) << "on a dark taskbar";
  }
}

// What the system makes of the icon at each small-icon size the tray asks for
// (96 to 192 dpi): the true-colour picture drawn for that size, not the 16-colour
// one, nor another size stretched.
TEST_F(ProgramImage, SystemTakesTheTrueColourPictureAtEachSmallIconSize) {
  const std::string file = SourceFile("resources/fotoscatto.ico");
  const std::vector<icon_picture::Entry> artwork =
      icon_picture::ReadIcoFile(std::vector<std::uint8_t>(file.begin(), file.end()));
  for (int size : {16, 20, 24, 32}) {
    SCOPED_TRACE(std::to_string(size) + " px");
    const auto drawn = std::find_if(artwork.begin(), artwork.end(), [&](const icon_picture::Entry& entry) {
      return entry.width == size && entry.bits == 32;
    });
    ASSERT_NE(drawn, artwork.end());
    const icon_picture::Picture picture = icon_picture::ReadDib(drawn->image);
    HICON icon = static_cast<HICON>(LoadImageA(module_, "MAINICON", IMAGE_ICON, size, size, 0));
    ASSERT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = size;
    format.bmiHeader.biHeight = -size;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(size) * size * 4);
    HDC screen = GetDC(nullptr);
    const int rows =
        info.hbmColor ? GetDIBits(screen, info.hbmColor, 0, size, bgra.data(), &format, DIB_RGB_COLORS) : 0;
    ReleaseDC(nullptr, screen);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    DestroyIcon(icon);
    ASSERT_EQ(rows, size);
    int differ = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const icon_picture::Rgba& want = picture.At(x, y);
        const std::uint8_t* got = &bgra[(static_cast<std::size_t>(y) * size + x) * 4];
        differ += want.a != 0 && (got[2] != want.r || got[1] != want.g || got[0] != want.b || got[3] != want.a);
      }
    EXPECT_EQ(differ, 0) << "pixels of the shape that are not the true-colour picture's";
  }
}

TEST_F(ProgramImage, CarriesVersionInformation) {
  const std::string version = Bytes(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16));
  ASSERT_GT(version.size(), 40u);
  EXPECT_EQ(version.substr(6, 2 * 15), std::string("V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0", 30));
}

TEST_F(ProgramImage, ShutterSoundIsWave101InUsEnglishAndTheAnimationIsTheArtwork) {
  const std::string sound = Bytes(MAKEINTRESOURCEA(101), "WAVE", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  EXPECT_EQ(sound.size(), 5524u);
  EXPECT_EQ(sound, SourceFile("resources/shutter.wav"));
  const std::string gif = Bytes("FLASHGIF", "GIF");
  EXPECT_FALSE(gif.empty());
  EXPECT_EQ(gif, SourceFile("resources/flash.gif")) << "the checked artwork is the one embedded";
}

}  // namespace
