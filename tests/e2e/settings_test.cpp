// The stored destination and the options dialog, against the real Wine registry.
#include <gtest/gtest.h>

#include "tests/driver/driver.h"

using namespace e2e;

namespace {

const char* const kItems[] = {"Copia su &stampante", "Salva come &file", "Copia negli &appunti",
                              "&Chiede ogni volta"};

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteSettingsKey();
    PutTextOnClipboard("before");
  }
  void TearDown() override { DeleteSettingsKey(); }

  // Opens the options dialog from the tray menu: its third entry.
  static HWND OpenOptions(const Program& program) {
    if (!program.PickFromTrayMenu(3)) return nullptr;
    return program.WaitForWindow("TfrOpzioni", "Opzioni Fotoscatto");
  }

  // The checked item of the radio group, or -1.
  static int CheckedItem(HWND dialog) {
    for (int i = 0; i < 4; ++i) {
      HWND radio = ChildWithText(dialog, "Button", kItems[i]);
      if (radio && SendMessageA(radio, BM_GETCHECK, 0, 0) == BST_CHECKED) return i;
    }
    return -1;
  }

  static void Pick(HWND dialog, int item) {
    HWND radio = ChildWithText(dialog, "Button", kItems[item]);
    ASSERT_TRUE(radio);
    SendMessageA(radio, BM_CLICK, 0, 0);
  }

  static bool DialogGone(const Program& program) {
    return WaitFor([&] { return program.FindWindowOf("TfrOpzioni") == nullptr; }, 5000);
  }

  static DWORD StoredDword() {
    DWORD type = 0;
    std::vector<std::uint8_t> data;
    if (!ReadStoredValue(type, data) || type != REG_DWORD || data.size() != 4) return 0xDEADBEEF;
    return data[0] | data[1] << 8 | data[2] << 16 | static_cast<DWORD>(data[3]) << 24;
  }

  // Writes of the value as Wine's registry trace shows them. A write of the data
  // the value already holds changes nothing visible, so only the trace tells.
  static int CountWrites(const std::string& trace) {
    int writes = 0;
    const std::string call = "NtSetValueKey (";
    for (std::size_t at = trace.find(call); at != std::string::npos; at = trace.find(call, at + 1)) {
      const std::size_t end = trace.find('\n', at);
      if (trace.substr(at, end - at).find("L\"Destinazione\"") != std::string::npos) ++writes;
    }
    return writes;
  }
};

TEST_F(Settings, StartUpLoadsTheStoredValueAndWritesItsLowByteBack) {
  if (!TraceAvailable()) GTEST_SKIP() << "needs Wine's trace of the program";
  struct Case {
    const char* stored;
    bool present;
    DWORD value;
    int item;                 // what the dialog shows
    DWORD after;              // the value after start-up
    bool rewritten;           // a write of Destinazione at start-up
  } cases[] = {
      {"none", false, 0, 0, 1, true},   {"0", true, 0, 3, 0, false},  {"2", true, 2, 2, 2, true},
      {"7", true, 7, 3, 7, true},       {"257", true, 257, 0, 1, true}, {"256", true, 256, 3, 256, false},
  };
  for (const Case& c : cases) {
    DeleteSettingsKey();
    if (c.present) StoreDestination(c.value);
    int writes = 0;
    {
      Program program(ProgramOptions().Trace("+reg"));
      EXPECT_EQ(StoredDword(), c.after) << "stored " << c.stored;
      HWND dialog = OpenOptions(program);
      ASSERT_TRUE(dialog) << c.stored;
      EXPECT_EQ(CheckedItem(dialog), c.item) << "stored " << c.stored;
      ClickButton(dialog, "Annulla");
      EXPECT_TRUE(DialogGone(program));
      writes = CountWrites(program.Trace());
    }
    EXPECT_EQ(writes > 0, c.rewritten) << "stored " << c.stored << ": " << writes << " writes";
  }
}

TEST_F(Settings, StoredCodeDecidesWhatACaptureDoes) {
  // 0 and 256 ask, 2 goes to the clipboard, 7 delivers nothing without asking.
  struct Case {
    DWORD stored;
    bool asks;
    bool clipboard;
  } cases[] = {{0, true, false}, {256, true, false}, {2, false, true}, {7, false, false}};
  for (const Case& c : cases) {
    StoreDestination(c.stored);
    PutTextOnClipboard("before");
    Program program;
    PressKey(VK_SNAPSHOT);
    HWND chooser = nullptr;
    if (c.asks) {
      chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
      EXPECT_TRUE(chooser) << "stored " << c.stored;
      if (chooser) ClickButton(chooser, "Annulla");
    } else {
      // Every capture shows its notice first; once it has gone, the capture is over.
      EXPECT_TRUE(program.WaitForWindow("TFlashForm")) << "stored " << c.stored;
      EXPECT_TRUE(WaitFor([&] { return program.FindWindowOf("TFlashForm") == nullptr; })) << "stored " << c.stored;
    }
    if (c.clipboard) {
      EXPECT_TRUE(WaitForClipboardChange()) << "stored " << c.stored;
    }
    ASSERT_TRUE(program.Settle()) << "stored " << c.stored;
    if (!c.asks) {
      EXPECT_EQ(program.FindWindowOf("TFrScegli"), nullptr) << "stored " << c.stored;
    }
    if (!c.clipboard) {
      EXPECT_EQ(ClipboardText(), "before") << "stored " << c.stored;
    }
  }
}

TEST_F(Settings, ValueOfAnotherTypeGivesTheErrorBoxAndLeavesItAlone) {
  struct Case {
    DWORD type;
    std::vector<std::uint8_t> data;
    const char* message;
  } cases[] = {
      {REG_SZ, {'1', 0}, "Invalid data type for 'Destinazione'"},
      {REG_BINARY, {1, 0, 0, 0, 0, 0, 0, 0}, "Failed to get data for 'Destinazione'"},
  };
  for (const Case& c : cases) {
    DeleteSettingsKey();
    StoreDestinationRaw(c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
    Program program(ProgramOptions().WithoutWaitingForIcon());
    EXPECT_EQ(TakeErrorBox(program), c.message);
    ASSERT_TRUE(WaitFor([&] { return program.IconPresent(); })) << "start-up goes on after the error";
    DWORD type = 0;
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(ReadStoredValue(type, data));
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(data, c.data);
    HWND dialog = OpenOptions(program);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(CheckedItem(dialog), 3) << "ask each time";
    if (c.type == REG_SZ) {
      // Confirming another destination overwrites the text with a number.
      Pick(dialog, 2);
      ClickButton(dialog, "OK");
      EXPECT_TRUE(DialogGone(program));
      EXPECT_EQ(StoredDword(), 2u);
    } else {
      ClickButton(dialog, "Annulla");
      EXPECT_TRUE(DialogGone(program));
    }
  }
}

TEST_F(Settings, DialogOpensOnTheCurrentDestinationAndOkStoresThePick) {
  struct Case {
    DWORD stored;
    int shown;
    int pick;
    DWORD written;
  } cases[] = {{1, 0, 1, 3}, {2, 2, 0, 1}, {3, 1, 2, 2}, {0, 3, 1, 3}, {7, 3, 3, 0}, {1, 0, 3, 0}};
  for (const Case& c : cases) {
    StoreDestination(c.stored);
    Program program;
    HWND dialog = OpenOptions(program);
    ASSERT_TRUE(dialog) << c.stored;
    EXPECT_EQ(CheckedItem(dialog), c.shown) << "stored " << c.stored;
    Pick(dialog, c.pick);
    ClickButton(dialog, "OK");
    EXPECT_TRUE(DialogGone(program));
    EXPECT_EQ(StoredDword(), c.written) << "stored " << c.stored << ", picked " << c.pick;
    // The next showing reflects the new destination.
    dialog = OpenOptions(program);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(CheckedItem(dialog), c.pick);
    ClickButton(dialog, "Annulla");
    EXPECT_TRUE(DialogGone(program));
  }
}

TEST_F(Settings, OkWithoutAChangeWritesNothing) {
  StoreDestination(3);
  Program program;
  // Changed behind the program's back: a write from OK would put 3 back.
  StoreDestination(2);
  HWND dialog = OpenOptions(program);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(CheckedItem(dialog), 1) << "the program still holds 3";
  ClickButton(dialog, "OK");
  EXPECT_TRUE(DialogGone(program));
  EXPECT_EQ(StoredDword(), 2u);

  // Enter right away presses OK with the same selection: nothing written either.
  dialog = OpenOptions(program);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(program.WaitUntilInFront(dialog));
  PressKey(VK_RETURN);
  EXPECT_TRUE(DialogGone(program));
  EXPECT_EQ(StoredDword(), 2u);
}

// Catches radio buttons the dialog manager no longer takes for one group: the
// arrow keys move the focus and the choice from button to button, and Enter
// stores the one they came to.
TEST_F(Settings, ArrowKeysMoveTheChoiceWithinTheGroupAndEnterStoresIt) {
  StoreDestination(1);  // the first item
  Program program;
  HWND dialog = OpenOptions(program);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(program.WaitUntilInFront(dialog));
  ASSERT_EQ(CheckedItem(dialog), 0);
  struct Step {
    WORD key;
    int item;
  };
  const Step steps[] = {{VK_DOWN, 1}, {VK_DOWN, 2}, {VK_UP, 1}, {VK_RIGHT, 2}, {VK_LEFT, 1}};
  for (const Step& step : steps) {
    PressKey(step.key);
    HWND radio = ChildWithText(dialog, "Button", kItems[step.item]);
    EXPECT_TRUE(WaitFor([&] { return CheckedItem(dialog) == step.item && program.Focus() == radio; }, 5000))
        << "key " << step.key << ": item " << CheckedItem(dialog) << " checked, not " << step.item;
  }
  PressKey(VK_RETURN);
  EXPECT_TRUE(DialogGone(program));
  EXPECT_EQ(StoredDword(), 3u) << "the second item";
}

TEST_F(Settings, CancelEscAndTheCloseBoxWriteNothing) {
  StoreDestination(1);
  Program program;
  for (const char* how : {"Annulla", "Esc", "close box"}) {
    HWND dialog = OpenOptions(program);
    ASSERT_TRUE(dialog) << how;
    Pick(dialog, 1);
    const std::string way = how;
    if (way == "Annulla") {
      ClickButton(dialog, "Annulla");
    } else if (way == "Esc") {
      ASSERT_TRUE(program.WaitUntilInFront(dialog));
      PressKey(VK_ESCAPE);
    } else {
      PostMessageA(dialog, WM_CLOSE, 0, 0);
    }
    EXPECT_TRUE(DialogGone(program)) << how;
    EXPECT_EQ(StoredDword(), 1u) << how;
  }
  // An abandoned pick is not seen at the next showing.
  HWND dialog = OpenOptions(program);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(CheckedItem(dialog), 0);
  SaveScreenshot("options");
  ClickButton(dialog, "Annulla");
}

TEST_F(Settings, DisattivaEndsTheProgramWhileTheDialogIsOpen) {
  StoreDestination(2);
  Program program;
  HWND dialog = OpenOptions(program);
  ASSERT_TRUE(dialog);
  Pick(dialog, 1);
  ClickButton(dialog, "&Disattiva");
  EXPECT_TRUE(WaitFor([&] { return !program.IconPresent(); }, 5000)) << "the icon goes first";
  DWORD code = 1;
  EXPECT_TRUE(program.WaitForExit(10000, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(StoredDword(), 2u) << "the destination is left as it was";
}

TEST_F(Settings, StartArgumentShowsTheDialogAtStartUp) {
  StoreDestination(0);
  struct Case {
    const char* arguments;
    bool shows;
  } cases[] = {{"start", true},     {"START", true},     {"Start", true},    {"/start", false},
               {"starting", false}, {"-start", false},   {"x start", false}, {"\"start\"", true}};
  for (const Case& c : cases) {
    Program program(ProgramOptions().Arguments(c.arguments));
    // The dialog shows before the program takes its first message, or never.
    ASSERT_TRUE(program.Settle()) << c.arguments;
    HWND dialog = program.FindWindowOf("TfrOpzioni", "Opzioni Fotoscatto");
    EXPECT_EQ(dialog != nullptr, c.shows) << c.arguments;
    if (!dialog) continue;
    EXPECT_TRUE(program.IconPresent()) << "the icon is already there";
    // Print Screen already captures: the chooser comes up over the dialog.
    PressKey(VK_SNAPSHOT);
    HWND chooser = program.WaitForWindow("TFrScegli", "Fotoscatto");
    EXPECT_TRUE(chooser) << c.arguments;
    if (chooser) ClickButton(chooser, "Annulla");
    ASSERT_TRUE(WaitFor([&] { return program.FindWindowOf("TFrScegli") == nullptr; }));
    ClickButton(dialog, "Annulla");
    EXPECT_TRUE(DialogGone(program));
  }
}

}  // namespace
