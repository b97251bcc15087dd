// What the executable carries: icon, manifest, version, sound and animation.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/driver/driver.h"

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

TEST_F(ProgramImage, MainIconIsOneSixteenPixelPictureInSixteenColours) {
  const std::string group = Bytes("MAINICON", MAKEINTRESOURCEA(14));
  ASSERT_GE(group.size(), 6u + 14u);
  const auto* b = reinterpret_cast<const unsigned char*>(group.data());
  EXPECT_EQ(b[4] | b[5] << 8, 1) << "one picture";
  EXPECT_EQ(b[6], 16) << "width";
  EXPECT_EQ(b[7], 16) << "height";
  EXPECT_EQ(b[8], 16) << "colours";
  EXPECT_EQ(b[12] | b[13] << 8, 4) << "bits per pixel";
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
