// The resident program end to end: tray icon, hot key, chooser, clipboard and file
// deliveries, errors, and the ways it ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

#include "support/program_names.h"
#include "tests/driver/driver.h"
#include "tests/e2e/editor.h"
#include "tests/printer_presence.h"

using namespace e2e;

namespace {

class ResidentProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_PRINTER();  // "&Stampante" gives the error box
    StoreDestination(0);  // ask each time
    PutTextOnClipboard("before");
  }

  // Starts a capture with the Print Screen key and waits for the chooser.
  HWND CaptureToChooser(Program& program) {
    PressKey(VK_SNAPSHOT);
    return program.WaitForWindow("TFrScegli", "Fotoscatto");
  }

  static bool ChooserGone(const Program& program) {
    return WaitFor([&] { return program.FindWindowOf("TFrScegli") == nullptr; }, 5000);
  }
};

TEST_F(ResidentProgram, IconIsPresentWhileRunningAndQuitEndsWithExitCodeZero) {
  Program program;
  ASSERT_TRUE(program.MainWindow());
  EXPECT_TRUE(program.IconPresent());
  program.PostClose();
  DWORD code = 1234;
  ASSERT_TRUE(program.WaitForExit(10000, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_FALSE(program.IconPresent());
}

TEST_F(ResidentProgram, QuitRemovesTheIconBeforeTheProcessEnds) {
  Program program;
  ASSERT_TRUE(program.IconPresent());
  // Delivered straight to the window procedure, the close message does nothing.
  DWORD_PTR result = 0;
  SendMessageTimeoutA(program.MainWindow(), CloseMessageNumber(), 0, 0, SMTO_ABORTIFHUNG, 3000, &result);
  ASSERT_TRUE(program.Settle());
  EXPECT_TRUE(program.Running());
  EXPECT_TRUE(program.IconPresent());
  // A quit it had begun would end it before it took the icon's double-click.
  program.Tray(WM_LBUTTONDBLCLK);
  HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
  ASSERT_TRUE(chooser) << "the program still takes the icon's double-click";
  ClickButton(chooser, "Annulla");
  ASSERT_TRUE(ChooserGone(program));
  // Posted, it quits: the icon goes away while the process is still winding down or gone.
  program.PostClose();
  EXPECT_TRUE(program.WaitForExit(10000));
}

TEST_F(ResidentProgram, PrintScreenCapturesButAltPrintScreenDoesNot) {
  Program program;
  PressKey(VK_SNAPSHOT, /*alt=*/true);
  ASSERT_TRUE(program.Settle());
  EXPECT_EQ(program.FindWindowOf("TFlashForm"), nullptr) << "Alt+Print Screen must not capture";
  EXPECT_EQ(program.FindWindowOf("TFrScegli"), nullptr) << "Alt+Print Screen must not capture";
  HWND chooser = CaptureToChooser(program);
  ASSERT_TRUE(chooser) << "Print Screen must capture";
  ClickButton(chooser, "Annulla");
  EXPECT_TRUE(ChooserGone(program));
}

TEST_F(ResidentProgram, ClipboardGetsExactlyOneBitmapOfTheScreen) {
  Program program;
  PatternWindow pattern;
  HWND chooser = CaptureToChooser(program);
  ASSERT_TRUE(chooser);
  ClickButton(chooser, "&Appunti");
  ASSERT_TRUE(ChooserGone(program));
  ASSERT_TRUE(WaitForClipboardChange());
  ASSERT_TRUE(program.Settle());  // the delivery is over
  std::vector<UINT> formats = ClipboardFormats();
  // CF_DIB and friends may be synthesised by the system from the one bitmap.
  EXPECT_NE(std::find(formats.begin(), formats.end(), static_cast<UINT>(CF_BITMAP)), formats.end());
  EXPECT_EQ(std::find(formats.begin(), formats.end(), static_cast<UINT>(CF_TEXT)), formats.end())
      << "what was on the clipboard before must be gone";
  Image image;
  ASSERT_TRUE(ReadClipboardBitmap(image));
  EXPECT_EQ(image.width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(image.height, GetSystemMetrics(SM_CYSCREEN));
  int wrong = 0;
  for (int y = 0; y < image.height; y += 7) {
    for (int x = 0; x < image.width; x += 5) {
      COLORREF c = PatternWindow::Expected(x, y);
      std::uint32_t expected = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      if (image.At(x, y) != expected) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels differ from the pattern on the screen";
}

TEST_F(ResidentProgram, FileDeliveryWritesA24BitBmpAddsTheExtensionAndAsksBeforeReplacing) {
  const std::string base = ScratchDir() + "\\shot";
  const std::string path = base + ".bmp";
  DeleteFileA(path.c_str());
  Program program;
  std::vector<std::uint8_t> firstBytes;
  {
    PatternWindow pattern;
    HWND chooser = CaptureToChooser(program);
    ASSERT_TRUE(chooser);
    ClickButton(chooser, "&File");
    ASSERT_TRUE(AnswerSaveDialog(program, base));  // typed without an extension
    Image image;
    std::vector<std::uint8_t> headers;
    ASSERT_TRUE(WaitFor([&] { return ReadBmpFile(path, image, &headers); }));
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(image.width, w);
    EXPECT_EQ(image.height, h);
    auto u16 = [&](int at) { return headers[at] | headers[at + 1] << 8; };
    auto u32 = [&](int at) { return static_cast<std::uint32_t>(u16(at) | u16(at + 2) << 16); };
    const std::uint32_t row = ((w * 24 + 31) / 32) * 4;
    EXPECT_EQ(u32(2), 54 + row * h) << "file size";
    EXPECT_EQ(u32(10), 54u) << "pixel offset: no colour table";
    EXPECT_EQ(u32(14), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ(u16(26), 1) << "planes";
    EXPECT_EQ(u16(28), 24) << "bits per pixel";
    EXPECT_EQ(u32(30), 0u) << "BI_RGB";
    int wrong = 0;
    for (int y = 0; y < h; y += 11) {
      for (int x = 0; x < w; x += 3) {
        COLORREF c = PatternWindow::Expected(x, y);
        if (image.At(x, y) != static_cast<std::uint32_t>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c))) {
          ++wrong;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    ASSERT_TRUE(program.Settle());
    firstBytes = ReadFileBytes(path);
    ASSERT_FALSE(firstBytes.empty());
  }

  // The next save offers the name chosen last. Enter on it asks before the first
  // picture is replaced: "No" goes back to the dialog and keeps the file.
  HWND chooser = CaptureToChooser(program);
  ASSERT_TRUE(chooser);
  ClickButton(chooser, "&File");
  HWND dialog = program.WaitForWindow("#32770");
  ASSERT_TRUE(dialog);
  HWND field = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (field = GetDlgItem(dialog, 0x47c)) && IsWindowVisible(field); }));
  Pump(200);
  EXPECT_NE(WindowText(field).find("shot.bmp"), std::string::npos) << WindowText(field);
  PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  HWND question = WaitForBoxOwnedBy(program, dialog);
  ASSERT_TRUE(question) << "the file was replaced without a question";
  {
    // Lost behind another program, the question comes back with a click on the icon.
    Editor editor;
    ASSERT_TRUE(editor.Window());
    program.Tray(WM_LBUTTONDOWN);
    EXPECT_TRUE(program.WaitUntilInFront(question, 5000)) << "a click on the icon did not bring the question back";
  }
  PostMessageA(GetDlgItem(question, IDNO), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(question) || !IsWindowVisible(question); }, 5000));
  Pump(300);
  EXPECT_TRUE(IsWindow(dialog) && IsWindowVisible(dialog)) << "\"No\" must go back to the save dialog";
  EXPECT_EQ(ReadFileBytes(path), firstBytes) << "\"No\" kept the first picture";

  // "Yes" replaces it with the new picture (taken without the pattern).
  PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  question = WaitForBoxOwnedBy(program, dialog);
  ASSERT_TRUE(question);
  PostMessageA(GetDlgItem(question, IDYES), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }));
  ASSERT_TRUE(program.Settle());
  Image second;
  ASSERT_TRUE(WaitFor([&] { return ReadBmpFile(path, second); }));
  const std::vector<std::uint8_t> secondBytes = ReadFileBytes(path);
  EXPECT_EQ(secondBytes.size(), firstBytes.size());
  EXPECT_NE(secondBytes, firstBytes) << "\"Yes\" must write the new picture";

  // Cancelling the next save writes nothing.
  DeleteFileA(path.c_str());
  chooser = CaptureToChooser(program);
  ASSERT_TRUE(chooser);
  ClickButton(chooser, "&File");
  dialog = program.WaitForWindow("#32770");
  ASSERT_TRUE(dialog);
  PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }));
  ASSERT_TRUE(program.Settle());
  EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << "cancelled: no file";
}

TEST_F(ResidentProgram, ChooserKeysAndCancelDeliverNothing) {
  Program program;
  struct Case {
    const char* how;
  } cases[] = {{"Annulla"}, {"Esc"}, {"close box"}};
  for (const Case& c : cases) {
    HWND chooser = CaptureToChooser(program);
    ASSERT_TRUE(chooser) << c.how;
    const std::string how = c.how;
    if (how == "Annulla") {
      ClickButton(chooser, "Annulla");
    } else if (how == "Esc") {
      ASSERT_TRUE(program.WaitUntilInFront(chooser));
      PressKey(VK_ESCAPE);
    } else {
      PostMessageA(chooser, WM_CLOSE, 0, 0);
    }
    EXPECT_TRUE(ChooserGone(program)) << how;
    ASSERT_TRUE(program.Settle()) << how;
    EXPECT_EQ(ClipboardText(), "before") << how;
    EXPECT_EQ(program.FindWindowOf("#32770"), nullptr) << how << ": no save dialog";
  }
}

TEST_F(ResidentProgram, EnterPicksTheFocusedButtonWhichIsStampanteAtFirst) {
  Program program;
  HWND chooser = CaptureToChooser(program);
  ASSERT_TRUE(chooser);
  ASSERT_TRUE(program.WaitUntilInFront(chooser));
  // Tab twice moves to "&Appunti"; Enter then presses it.
  PressKey(VK_TAB);
  PressKey(VK_TAB);
  PressKey(VK_RETURN);
  ASSERT_TRUE(ChooserGone(program));
  EXPECT_TRUE(WaitForClipboardChange());

  // A new showing starts on "&Stampante" again; Alt+F takes the file button.
  PutTextOnClipboard("before");
  chooser = CaptureToChooser(program);
  ASSERT_TRUE(chooser);
  ASSERT_TRUE(program.WaitUntilInFront(chooser));
  PressKey('F', /*alt=*/true);
  HWND save = program.WaitForWindow("#32770", nullptr, 5000);
  ASSERT_TRUE(save) << "Alt+F must press \"&File\"";
  PostMessageA(save, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(save) || !IsWindowVisible(save); }));

  chooser = CaptureToChooser(program);
  ASSERT_TRUE(chooser);
  ASSERT_TRUE(program.WaitUntilInFront(chooser));
  PressKey(VK_RETURN);  // "&Stampante": the printer, of which these tests have none
  ASSERT_TRUE(ChooserGone(program));
  EXPECT_EQ(TakeErrorBox(program), "There is no default printer currently selected");
  EXPECT_EQ(ClipboardText(), "before");
  EXPECT_EQ(program.FindWindowOf("#32770", nullptr), nullptr) << "no save dialog";
}

TEST_F(ResidentProgram, SecondPrintScreenWhileChooserIsOpenStartsNothing) {
  Program program;
  HWND chooser = CaptureToChooser(program);
  ASSERT_TRUE(chooser);
  PressKey(VK_SNAPSHOT);
  ASSERT_TRUE(program.Settle());  // the press is handled while the chooser is up
  ClickButton(chooser, "Annulla");
  ASSERT_TRUE(ChooserGone(program));
  ASSERT_TRUE(program.Settle());
  EXPECT_EQ(program.FindWindowOf("TFlashForm"), nullptr) << "the second press must not queue a capture";
  EXPECT_EQ(program.FindWindowOf("TFrScegli"), nullptr) << "the second press must not queue a capture";
}

TEST_F(ResidentProgram, WhileOptionsFromTheMenuAreOpenTrayClicksDoNothingAndPrintScreenCaptures) {
  Program program;
  ASSERT_TRUE(program.PickFromTrayMenu(3));  // "&Opzioni"
  HWND options = program.WaitForWindow("TfrOpzioni", "Opzioni Fotoscatto");
  ASSERT_TRUE(options);
  ASSERT_TRUE(WaitFor([&] { return program.FindWindowOf("#32768") == nullptr; }));
  // A menu command runs: the icon's double-click and right button are ignored.
  program.Tray(WM_LBUTTONDBLCLK);
  program.Tray(WM_RBUTTONDOWN);
  ASSERT_TRUE(program.Settle());
  EXPECT_FALSE(program.FindWindowOf("TFlashForm")) << "a double-click must not capture";
  EXPECT_FALSE(program.FindWindowOf("#32768")) << "the right button must not open the menu";
  // The key is not a tray click: it captures on top of the dialog.
  PressKey(VK_SNAPSHOT);
  EXPECT_TRUE(program.WaitForWindow("TFlashForm"));
  HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
  ASSERT_TRUE(chooser);
  ClickButton(chooser, "Annulla");
  ASSERT_TRUE(ChooserGone(program));
  EXPECT_TRUE(IsWindowVisible(options));
  ClickButton(options, "Annulla");
  ASSERT_TRUE(WaitFor([&] { return program.FindWindowOf("TfrOpzioni") == nullptr; }));
  // The command has ended: the icon answers again.
  program.Tray(WM_LBUTTONDBLCLK);
  chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
  ASSERT_TRUE(chooser);
  ClickButton(chooser, "Annulla");
}

TEST_F(ResidentProgram, WhileAnErrorBoxIsUpTheTrayIconStillCaptures) {
  Program program;
  HWND chooser = CaptureToChooser(program);
  ASSERT_TRUE(chooser);
  ClickButton(chooser, "&Stampante");  // no printer here: the error box
  HWND box = program.WaitForWindow("#32770", "Fotoscatto");
  ASSERT_TRUE(box);
  program.Tray(WM_LBUTTONDBLCLK);
  chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
  ASSERT_TRUE(chooser) << "the icon works while the box is up";
  ClickButton(chooser, "Annulla");
  ASSERT_TRUE(ChooserGone(program));
  EXPECT_EQ(TakeErrorBox(program), "There is no default printer currently selected");
}

// What became of a capture sent to the clipboard: "delivered" once the clipboard
// has changed, or the text of the error box, whichever comes first; "" for neither.
std::string ClipboardOutcome(const Program& program, DWORD sequenceBefore) {
  std::string outcome;
  WaitFor([&] {
    if (program.FindWindowOf("#32770", "Fotoscatto")) {
      outcome = TakeErrorBox(program, 0);
      return true;
    }
    if (GetClipboardSequenceNumber() == sequenceBefore) return false;
    outcome = "delivered";
    return true;
  });
  return outcome;
}

void ExpectTheScreenOnTheClipboard(const std::string& what) {
  Image image;
  ASSERT_TRUE(ReadClipboardBitmap(image)) << what;
  EXPECT_EQ(image.width, GetSystemMetrics(SM_CXSCREEN)) << what;
  EXPECT_EQ(image.height, GetSystemMetrics(SM_CYSCREEN)) << what;
}

// The next capture starts, and by the time its chooser is up no error box of the
// capture before is left over.
void ExpectTheNextCaptureToStartWithNoErrorBox(Program& program, HWND chooser) {
  ASSERT_TRUE(chooser) << "the next capture must start";
  EXPECT_EQ(program.FindWindowOf("#32770", "Fotoscatto"), nullptr) << "no error box";
  ClickButton(chooser, "Annulla");
}

// Fault caught: a capture lost whenever a clipboard manager holds the clipboard
// for a moment, because the program tried to open it only once.
TEST_F(ResidentProgram, ClipboardHeldByAnotherProgramFor100MsWhenTheCaptureArrivesGetsThePicture) {
  Program program(ProgramOptions().Trace(TraceAvailable() ? "+clipboard" : ""));
  HWND chooser = CaptureToChooser(program);
  ASSERT_TRUE(chooser);
  BusyClipboardProgram holder(BusyClipboardProgram::Mode::HoldUntilReleased, 100);
  ASSERT_TRUE(holder.Started());
  const DWORD sequence = GetClipboardSequenceNumber();
  ClickButton(chooser, "&Appunti");
  // The 100 ms run from the program's first try, as its trace shows it.
  if (TraceAvailable()) {
    EXPECT_TRUE(WaitFor([&] { return TracedClipboardOpens(program.Trace()) >= 1; }));
  }
  holder.Release();
  EXPECT_EQ(ClipboardOutcome(program, sequence), "delivered");
  ASSERT_TRUE(holder.WaitForExit());
  if (TraceAvailable()) {
    EXPECT_GT(TracedClipboardOpens(program.Trace()), 1) << "it tried again";
  }
  ExpectTheScreenOnTheClipboard("after the holder let go");
  ExpectTheNextCaptureToStartWithNoErrorBox(program, CaptureToChooser(program));
}

// Fault caught: retries without end (the program hangs as long as another program
// keeps the clipboard), or none, or an error that leaves the next capture stuck.
TEST_F(ResidentProgram, BusyClipboardGivesAnErrorBoxAndTheNextCaptureWorks) {
  Program program(ProgramOptions().Trace(TraceAvailable() ? "+clipboard" : ""));
  HWND chooser = CaptureToChooser(program);
  ASSERT_TRUE(chooser);
  {
    BusyClipboardProgram holder(BusyClipboardProgram::Mode::Hold, 3000);
    ASSERT_TRUE(holder.Started());
    ClickButton(chooser, "&Appunti");
    EXPECT_EQ(TakeErrorBox(program), "Cannot open clipboard");
    ASSERT_TRUE(holder.WaitForExit());
  }
  if (TraceAvailable()) {
    const int tries = TracedClipboardOpens(program.Trace());
    EXPECT_GT(tries, 1) << "it tried again";
    EXPECT_LE(tries, 51) << "every 10 ms for 500 ms at most";
  }
  EXPECT_EQ(ClipboardText(), "before") << "nothing delivered";
  chooser = CaptureToChooser(program);
  ASSERT_TRUE(chooser) << "the next capture must start";
  const DWORD sequence = GetClipboardSequenceNumber();
  ClickButton(chooser, "&Appunti");
  EXPECT_EQ(ClipboardOutcome(program, sequence), "delivered");
  ExpectTheScreenOnTheClipboard("the next capture");
}

// Fault caught: a busy clipboard manager that lets the program in between its own
// opens gets a half-done delivery, a second error, or a hang.
TEST_F(ResidentProgram, AClipboardManagerOpeningAndClosingItInATightLoopLetsTheCaptureInOrGivesTheError) {
  Program program;
  int delivered = 0, refused = 0;
  for (int round = 1; round <= 3; ++round) {
    const std::string what = "round " + std::to_string(round);
    PutTextOnClipboard("before");
    HWND chooser = CaptureToChooser(program);
    ASSERT_TRUE(chooser) << what;
    BusyClipboardProgram manager(BusyClipboardProgram::Mode::Churn, 2000);
    ASSERT_TRUE(manager.Started()) << what;
    const DWORD sequence = GetClipboardSequenceNumber();
    ClickButton(chooser, "&Appunti");
    const std::string outcome = ClipboardOutcome(program, sequence);
    ASSERT_TRUE(manager.WaitForExit()) << what;
    if (outcome == "delivered") {
      ++delivered;
      ExpectTheScreenOnTheClipboard(what);
    } else {
      ++refused;
      EXPECT_EQ(outcome, "Cannot open clipboard") << what;
      EXPECT_EQ(ClipboardText(), "before") << what << ": nothing half done";
    }
  }
  std::printf("tight-loop manager: %d delivered, %d refused\n", delivered, refused);
  ExpectTheNextCaptureToStartWithNoErrorBox(program, CaptureToChooser(program));
}

TEST_F(ResidentProgram, UnwritableFileGivesCannotCreateFileWithTheName) {
  const std::string path = ScratchDir() + "\\no-such-folder\\shot.bmp";
  Program program;
  HWND chooser = CaptureToChooser(program);
  ASSERT_TRUE(chooser);
  ClickButton(chooser, "&File");
  ASSERT_TRUE(AnswerSaveDialog(program, path));
  EXPECT_EQ(TakeErrorBox(program), "Cannot create file " + path);
  chooser = CaptureToChooser(program);
  ASSERT_TRUE(chooser) << "the next capture must start";
  ClickButton(chooser, "Annulla");
}

TEST_F(ResidentProgram, TrayDoubleClickCapturesAndOtherMouseEventsDoNothing) {
  Program program;
  for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONUP, WM_MOUSEMOVE}) {
    program.Tray(message);
  }
  ASSERT_TRUE(program.Settle());
  EXPECT_EQ(program.FindWindowOf("TFlashForm"), nullptr);
  EXPECT_EQ(program.FindWindowOf("TFrScegli"), nullptr);
  EXPECT_EQ(program.FindWindowOf("#32768"), nullptr) << "no menu";
  program.Tray(WM_LBUTTONDBLCLK);
  HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
  ASSERT_TRUE(chooser);
  ClickButton(chooser, "Annulla");
}

TEST_F(ResidentProgram, RightButtonOpensTheMenuWhoseFirstEntryCaptures) {
  Program program;
  program.Tray(WM_RBUTTONDOWN);
  HWND menu = nullptr;
  ASSERT_TRUE(menu = program.WaitForWindow("#32768")) << "the program's menu window";
  // Menus are private to their process under Wine; the entries themselves are
  // checked against the layout natively, and their behaviour here.
  Pump(500);  // let the menu paint
  SaveScreenshot("tray-menu");
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);  // the first entry, "&Fotoscatto"
  HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
  ASSERT_TRUE(chooser);
  Pump(500);  // let it paint
  SaveScreenshot("chooser");
  ClickButton(chooser, "Annulla");
}

TEST_F(ResidentProgram, ArgumentsDoNotBreakStartUp) {
  for (const char* arguments : {"start", "START", "Start", "/start", "starting", "-start", "x start"}) {
    Program program(ProgramOptions().Arguments(arguments));
    EXPECT_TRUE(program.IconPresent()) << arguments;
    program.PostClose();
    DWORD code = 1;
    EXPECT_TRUE(program.WaitForExit(10000, &code)) << arguments;
    EXPECT_EQ(code, 0u) << arguments;
  }
}

TEST_F(ResidentProgram, WindowsEndingAndCloseMessagesEndTheProgram) {
  struct Case {
    const char* how;
  } cases[] = {{"WM_CLOSE to the main window"}, {"WM_CLOSE to the application window"}, {"end of session"}};
  for (const Case& c : cases) {
    Program program;
    ASSERT_TRUE(program.IconPresent()) << c.how;
    const std::string how = c.how;
    if (how == "WM_CLOSE to the main window") {
      PostMessageA(program.MainWindow(), WM_CLOSE, 0, 0);
    } else if (how == "WM_CLOSE to the application window") {
      PostMessageA(program.AppWindow(), WM_CLOSE, 0, 0);
    } else {
      DWORD_PTR answer = 0;
      SendMessageTimeoutA(program.AppWindow(), WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 3000, &answer);
      EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE)) << "the program may always end";
      SendMessageTimeoutA(program.AppWindow(), WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 3000, &answer);
    }
    DWORD code = 1;
    EXPECT_TRUE(program.WaitForExit(10000, &code)) << how;
    EXPECT_EQ(code, 0u) << how;
  }
}

TEST(ResidentEnd, EveryWayOfEndingRemovesTheIconItself) {
  if (!TraceAvailable()) GTEST_SKIP() << "needs Wine's trace of the program";
  StoreDestination(0);
  for (const char* how : {"close message", "WM_CLOSE to the main window", "WM_CLOSE to the application window",
                          "end of session"}) {
    Program program(ProgramOptions().Trace("+systray"));
    ASSERT_TRUE(program.IconPresent()) << how;
    const std::string way = how;
    if (way == "close message") {
      program.PostClose();
    } else if (way == "WM_CLOSE to the main window") {
      PostMessageA(program.MainWindow(), WM_CLOSE, 0, 0);
    } else if (way == "WM_CLOSE to the application window") {
      PostMessageA(program.AppWindow(), WM_CLOSE, 0, 0);
    } else {
      DWORD_PTR answer = 0;
      SendMessageTimeoutA(program.AppWindow(), WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 3000, &answer);
      SendMessageTimeoutA(program.AppWindow(), WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 3000, &answer);
    }
    ASSERT_TRUE(program.WaitForExit(10000)) << how;
    EXPECT_GE(TracedIconRemovals(program.Trace()), 1) << how;
  }
}

TEST(ResidentEnd, QuittingWhileTheNoticeOrTheChooserIsUpDeliversNothing) {
  if (!TraceAvailable()) GTEST_SKIP() << "needs Wine's trace of the program";
  struct Case {
    const char* what;
    DWORD destination;
    const char* arguments;
    const char* openWindow;  // the capture's window that is up when the quit comes
    bool disattiva;          // "&Disattiva" pressed in the options dialog, else the close message
  } cases[] = {
      {"close message during the notice, to the clipboard", 2, "", "TFlashForm", false},
      {"close message during the notice, to a file", 3, "", "TFlashForm", false},
      {"close message with the chooser up", 0, "", "TFrScegli", false},
      {"Disattiva with the chooser up", 0, "start", "TFrScegli", true},
  };
  for (const Case& c : cases) {
    StoreDestination(c.destination);
    PutTextOnClipboard("before");
    Program program(ProgramOptions().Arguments(c.arguments).Trace("+systray"));
    HWND options = nullptr;
    if (c.disattiva) {
      ASSERT_TRUE(options = program.WaitForWindow("TfrOpzioni", "Opzioni Fotoscatto")) << c.what;
    }
    PressKey(VK_SNAPSHOT);
    ASSERT_TRUE(program.WaitForWindow(c.openWindow)) << c.what;
    if (c.disattiva) {
      // Another program presses the button the capture's window covers.
      ClickButton(options, "&Disattiva");
    } else {
      program.PostClose();
    }
    DWORD code = 1;
    ASSERT_TRUE(program.WaitForExit(10000, &code)) << c.what;
    EXPECT_EQ(code, 0u) << c.what;
    EXPECT_GE(TracedIconRemovals(program.Trace()), 1) << c.what << ": the program removes its icon itself";
    EXPECT_EQ(ClipboardText(), "before") << c.what << ": nothing delivered";
  }
  DeleteSettingsKey();
}

TEST(ResidentEnd, IconComesBackWhenTheTaskbarIsCreatedAgain) {
  StoreDestination(0);
  Program program;
  ASSERT_TRUE(program.IconPresent());
  // As if the shell restarted: the icon is gone, then the new taskbar announces itself.
  NOTIFYICONDATAA data = {};
  data.cbSize = 88;
  data.hWnd = program.MainWindow();
  data.uID = kTrayIconId;
  Shell_NotifyIconA(NIM_DELETE, &data);
  ASSERT_FALSE(program.IconPresent());
  PostMessageA(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  EXPECT_TRUE(WaitFor([&] { return program.IconPresent(); }, 5000));
  // Once quit, a new taskbar brings nothing back.
  program.PostClose();
  EXPECT_TRUE(program.WaitForExit(10000));
}

}  // namespace
