// Deliveries to the clipboard and to a file when Windows refuses a step: a clear
// error, and nothing left half done.
#include "capture/delivery.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>

#include "platform/images/bitmap.h"
#include "tests/win/clipboard_text.h"
#include "tests/win/error_text.h"
#include "tests/win/import_patch.h"

namespace {

void PutText(HWND owner, const std::string& text) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, TextHandle(text));
  CloseClipboard();
}

HANDLE g_handedOver = nullptr;

int WINAPI RefuseDibits(HDC, int, int, DWORD, DWORD, int, int, UINT, UINT, const VOID*, const BITMAPINFO*, UINT) {
  return 0;
}
HANDLE WINAPI RefuseClipboardData(UINT, HANDLE data) {
  g_handedOver = data;
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

class ClipboardDelivery : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    image_.SetSize(32, 24);
    g_handedOver = nullptr;
  }
  void TearDown() override { DestroyWindow(owner_); }
  HWND owner_ = nullptr;
  TBitmap image_;
};

TEST_F(ClipboardDelivery, ARefusedStepIsItsOwnErrorTheClipboardIsClosedAndTheCopyFreed) {
  struct Case {
    const char* dll;
    const char* function;
    void* replacement;
    const char* error;
    const char* textAfter;  // what was there before survives a failure before the clipboard opens
  } cases[] = {
      {"gdi32.dll", "SetDIBitsToDevice", reinterpret_cast<void*>(&RefuseDibits),
       "Cannot copy the image for the clipboard", "before"},
      {"user32.dll", "SetClipboardData", reinterpret_cast<void*>(&RefuseClipboardData), "Cannot set clipboard data",
       ""},
  };
  for (const Case& c : cases) {
    PutText(owner_, "before");
    {
      ImportPatch patch(c.dll, c.function, c.replacement);
      ASSERT_TRUE(patch.Installed()) << c.function;
      EXPECT_EQ(ErrorText([&] { DeliverToClipboard(image_, owner_); }), c.error) << c.function;
    }
    EXPECT_EQ(TextOnClipboard(), c.textAfter) << c.function << ": and the clipboard is closed again";
    if (g_handedOver) {
      EXPECT_EQ(GetObjectType(g_handedOver), 0u) << "the refused bitmap is freed, not leaked";
    }
  }
  // With nothing refused the bitmap goes there.
  DeliverToClipboard(image_, owner_);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(GetClipboardData(CF_BITMAP));
  CloseClipboard();
}

int g_writes = 0;
void* g_realWriteFile = nullptr;

// The first write (the headers) goes through; the pixels fail half-way.
BOOL WINAPI WriteFailsOnTheSecondCall(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  auto real = reinterpret_cast<decltype(&WriteFile)>(g_realWriteFile);
  if (++g_writes == 1) return real(file, data, size, written, overlapped);
  real(file, data, size / 2, written, overlapped);
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}

// The disk takes only part of the pixels and says so by the count, not by an error.
BOOL WINAPI WriteComesUpShort(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  auto real = reinterpret_cast<decltype(&WriteFile)>(g_realWriteFile);
  if (++g_writes == 1) return real(file, data, size, written, overlapped);
  return real(file, data, size / 2, written, overlapped);
}

TEST(FileDelivery, AWriteThatFailsPartWayRemovesTheFileAndSaysStreamWriteError) {
  char folder[MAX_PATH] = {};
  GetTempPathA(sizeof folder, folder);
  const std::string path = std::string(folder) + "fotoscatto-partial.bmp";
  TBitmap image;
  image.SetSize(64, 48);
  struct Case {
    const char* what;
    void* replacement;
  } cases[] = {
      {"write fails", reinterpret_cast<void*>(&WriteFailsOnTheSecondCall)},
      {"write comes up short", reinterpret_cast<void*>(&WriteComesUpShort)},
  };
  for (const Case& c : cases) {
    g_writes = 0;
    {
      ImportPatch patch("kernel32.dll", "WriteFile", c.replacement);
      ASSERT_TRUE(patch.Installed());
      g_realWriteFile = patch.Original();
      EXPECT_EQ(ErrorText([&] { image.SaveToFile(path); }), "Stream write error") << c.what;
    }
    EXPECT_EQ(g_writes, 2) << c.what << ": the headers went out, then the pixels failed";
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << c.what << ": no partial file is left";
  }
  image.SaveToFile(path);
  std::ifstream written(path, std::ios::binary | std::ios::ate);
  EXPECT_EQ(static_cast<long long>(written.tellg()), 54 + 64 * 3 * 48) << "the next save writes it whole";
  written.close();
  DeleteFileA(path.c_str());
}

}  // namespace
