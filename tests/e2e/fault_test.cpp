// Faults the program meets on its way, one case each: the user sees the platform's
// words in the error box, and the capture after it is delivered as usual.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "tests/driver/driver.h"

using namespace e2e;

namespace {

HWND Chooser(const Program& program) { return program.WaitForWindow("TFrScegli", "Fotoscatto"); }

// One capture through the chooser to the clipboard, which must change.
bool NextCaptureDelivers(const Program& program) {
  PressKey(VK_SNAPSHOT);
  HWND chooser = Chooser(program);
  if (!chooser) return false;
  // Watched by its sequence number: polling its contents could keep the clipboard busy.
  const DWORD before = GetClipboardSequenceNumber();
  ClickButton(chooser, "&Appunti");
  return WaitFor([&] { return GetClipboardSequenceNumber() != before; });
}

TEST(Faults, EachShowsItsTextAndTheNextCaptureIsDelivered) {
  const std::string unwritable = ScratchDir() + "\\no-such-folder\\shot.bmp";
  struct Case {
    const char* fault;
    std::function<void()> arrange;             // before the program starts
    std::function<void(const Program&)> meet;  // runs into the fault
    std::string text;                          // what the error box says
  } cases[] = {
      {"wrong registry type",
       [] {
         DeleteSettingsKey();
         StoreDestinationRaw(REG_SZ, "2", 2);
       },
       [](const Program&) {}, "Invalid data type for 'Destinazione'"},
      {"unwritable path", [] { StoreDestination(0); },
       [&](const Program& program) {
         PressKey(VK_SNAPSHOT);
         HWND chooser = Chooser(program);
         ASSERT_TRUE(chooser);
         ClickButton(chooser, "&File");
         ASSERT_TRUE(AnswerSaveDialog(program, unwritable));
       },
       "Cannot create file " + unwritable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    c.arrange();
    Program program(ProgramOptions().WithoutWaitingForIcon());
    // A fault at start-up comes after the icon: its box is up while the icon is there.
    ASSERT_TRUE(WaitFor([&] { return program.IconPresent(); }));
    c.meet(program);
    EXPECT_EQ(TakeErrorBox(program), c.text);
    EXPECT_TRUE(NextCaptureDelivers(program));
  }
  DeleteSettingsKey();
}

}  // namespace
