// The printer object against Wine's printing: without any printer, and (the
// PrinterDocuments cases) with the PDF printer as the default.
#include "platform/win32/printer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commdlg.h>
#include <winspool.h>

#include <cstring>
#include <string>
#include <vector>

#include "capture/page_printer.h"
#include "platform/base/error.h"
#include "platform/forms/application.h"
#include "tests/printer_presence.h"
#include "tests/win/error_text.h"
#include "tests/win/import_patch.h"
#include "tests/win/print_job.h"

namespace {


// A DEVNAMES block naming a printer.
GlobalMemory DevNamesFor(const std::string& device) {
  const std::string driver = "winspool";
  const std::string port = "";
  const std::size_t size = sizeof(DEVNAMES) + driver.size() + device.size() + port.size() + 3;
  GlobalMemory block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
  auto* names = static_cast<DEVNAMES*>(GlobalLock(block.Get()));
  char* base = reinterpret_cast<char*>(names);
  names->wDriverOffset = sizeof(DEVNAMES);
  names->wDeviceOffset = static_cast<WORD>(names->wDriverOffset + driver.size() + 1);
  names->wOutputOffset = static_cast<WORD>(names->wDeviceOffset + device.size() + 1);
  std::strcpy(base + names->wDriverOffset, driver.c_str());
  std::strcpy(base + names->wDeviceOffset, device.c_str());
  std::strcpy(base + names->wOutputOffset, port.c_str());
  GlobalUnlock(block.Get());
  return block;
}

struct Calls {
  int startDoc = 0, startPage = 0, endPage = 0, endDoc = 0, abortDoc = 0;
  bool failEndPage = false, failEndDoc = false;  // the printer refuses: SP_ERROR
  void* realAbortDoc = nullptr;
  std::string documentName = "<none>";
  ABORTPROC abortProc = nullptr;
  void* realStartDoc = nullptr;
  void* realStartPage = nullptr;
  void* realEndPage = nullptr;
  void* realEndDoc = nullptr;
  void* realSetAbortProc = nullptr;
};
Calls* g_calls = nullptr;

int WINAPI CountStartDoc(HDC dc, const DOCINFOA* document) {
  ++g_calls->startDoc;
  g_calls->documentName = document->lpszDocName ? document->lpszDocName : "<null>";
  return reinterpret_cast<decltype(&StartDocA)>(g_calls->realStartDoc)(dc, document);
}
int WINAPI CountStartPage(HDC dc) {
  ++g_calls->startPage;
  return reinterpret_cast<decltype(&StartPage)>(g_calls->realStartPage)(dc);
}
int WINAPI CountEndPage(HDC dc) {
  ++g_calls->endPage;
  if (g_calls->failEndPage) return SP_ERROR;
  return reinterpret_cast<decltype(&EndPage)>(g_calls->realEndPage)(dc);
}
int WINAPI CountEndDoc(HDC dc) {
  ++g_calls->endDoc;
  if (g_calls->failEndDoc) return SP_ERROR;
  return reinterpret_cast<decltype(&EndDoc)>(g_calls->realEndDoc)(dc);
}
int WINAPI CountAbortDoc(HDC dc) {
  ++g_calls->abortDoc;
  return reinterpret_cast<decltype(&AbortDoc)>(g_calls->realAbortDoc)(dc);
}
int WINAPI KeepAbortProc(HDC dc, ABORTPROC proc) {
  g_calls->abortProc = proc;
  return reinterpret_cast<decltype(&SetAbortProc)>(g_calls->realSetAbortProc)(dc, proc);
}

class DocumentCalls {
 public:
  DocumentCalls()
      : startDoc_("gdi32.dll", "StartDocA", reinterpret_cast<void*>(&CountStartDoc)),
        startPage_("gdi32.dll", "StartPage", reinterpret_cast<void*>(&CountStartPage)),
        endPage_("gdi32.dll", "EndPage", reinterpret_cast<void*>(&CountEndPage)),
        endDoc_("gdi32.dll", "EndDoc", reinterpret_cast<void*>(&CountEndDoc)),
        abort_("gdi32.dll", "SetAbortProc", reinterpret_cast<void*>(&KeepAbortProc)),
        abortDoc_("gdi32.dll", "AbortDoc", reinterpret_cast<void*>(&CountAbortDoc)) {
    calls.realStartDoc = startDoc_.Original();
    calls.realStartPage = startPage_.Original();
    calls.realEndPage = endPage_.Original();
    calls.realEndDoc = endDoc_.Original();
    calls.realSetAbortProc = abort_.Original();
    calls.realAbortDoc = abortDoc_.Original();
    g_calls = &calls;
  }
  ~DocumentCalls() { g_calls = nullptr; }
  bool Installed() const {
    return startDoc_.Installed() && startPage_.Installed() && endPage_.Installed() && endDoc_.Installed() &&
           abort_.Installed() && abortDoc_.Installed();
  }
  Calls calls;

 private:
  ImportPatch startDoc_, startPage_, endPage_, endDoc_, abort_, abortDoc_;
};

class PrinterMissing : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_PRINTER(); }
};

// The cases that print on the default printer, in its entry with the page printer's.
class PrinterDocuments : public PrintJob {};

TEST_F(PrinterMissing, BeginDocAndPageSizeSayThereIsNoDefaultPrinter) {
  DocumentCalls patches;
  ASSERT_TRUE(patches.Installed());
  TPrinter printer;
  EXPECT_EQ(ErrorText([&] { printer.BeginDoc(); }), "There is no default printer currently selected");
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(ErrorText([&] { printer.PageWidth(); }), "There is no default printer currently selected");
  EXPECT_EQ(patches.calls.startDoc, 0);
  printer.EndDoc();  // nothing to end: no call reaches GDI
  EXPECT_EQ(patches.calls.endDoc, 0);
}

TEST_F(PrinterMissing, PrintScreenImageRaisesBeforeAnyDocument) {
  DocumentCalls patches;
  ASSERT_TRUE(patches.Installed());
  TBitmap image;
  image.SetSize(8, 8);
  EXPECT_EQ(ErrorText([&] { PrintScreenImage(image); }), "There is no default printer currently selected");
  EXPECT_EQ(patches.calls.startDoc, 0);
  EXPECT_EQ(patches.calls.endDoc, 0) << "no document began, so none is ended";
}

TEST_F(PrinterMissing, AChosenPrinterThatDoesNotExistIsNotValid) {
  TPrinter printer;
  printer.SelectPrinter(GlobalMemory(), DevNamesFor("No Such Printer"));
  EXPECT_EQ(ErrorText([&] { printer.BeginDoc(); }), "Printer selected is not valid");
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(ErrorText([&] { printer.PageHeight(); }), "Printer selected is not valid");
}

TEST_F(PrinterMissing, CopiesOfTheChoiceAreSeparateBlocksWithTheSameBytes) {
  TPrinter printer;
  EXPECT_FALSE(printer.DevModeCopy()) << "nothing chosen yet";
  EXPECT_FALSE(printer.DevNamesCopy());
  GlobalMemory names = DevNamesFor("Somewhere");
  const HGLOBAL original = names.Get();
  const SIZE_T size = GlobalSize(original);
  printer.SelectPrinter(GlobalMemory(), std::move(names));
  GlobalMemory copy = printer.DevNamesCopy();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.Get(), original);
  ASSERT_EQ(GlobalSize(copy.Get()), size);
  const void* a = GlobalLock(copy.Get());
  const void* b = GlobalLock(original);
  EXPECT_EQ(std::memcmp(a, b, size), 0);
  GlobalUnlock(original);
  GlobalUnlock(copy.Get());
}

std::string DefaultPrinterName() {
  char name[256] = {};
  DWORD size = sizeof name;
  return GetDefaultPrinterA(name, &size) ? name : "";
}

TEST_F(PrinterDocuments, BeginDocStartsOneUnnamedPageOnTheDefaultPrinterAndEndDocEndsIt) {
  const std::string name = DefaultPrinterName();
  ASSERT_FALSE(name.empty()) << "needs a default printer (scripts/cups-testbed.sh)";
  MemoryDc information(CreateICA(nullptr, name.c_str(), nullptr, nullptr));
  ASSERT_TRUE(information);

  DocumentCalls patches;
  ASSERT_TRUE(patches.Installed());
  TPrinter printer;
  printer.BeginDoc();
  EXPECT_TRUE(printer.Printing());
  EXPECT_EQ(patches.calls.startDoc, 1);
  EXPECT_EQ(patches.calls.documentName, "") << "an empty name, not none";
  EXPECT_EQ(patches.calls.startPage, 1);
  EXPECT_TRUE(patches.calls.abortProc);
  EXPECT_EQ(printer.PageWidth(), GetDeviceCaps(information.Get(), HORZRES));
  EXPECT_EQ(printer.PageHeight(), GetDeviceCaps(information.Get(), VERTRES));
  EXPECT_EQ(printer.Canvas().Font.PixelsPerInch, GetDeviceCaps(information.Get(), LOGPIXELSY));
  EXPECT_EQ(printer.Canvas().Handle(), printer.Handle());
  EXPECT_EQ(ErrorText([&] { printer.BeginDoc(); }), "Printing in progress");
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(patches.calls.endPage, 1);
  EXPECT_EQ(patches.calls.endDoc, 1);
  EXPECT_EQ(printer.Canvas().Handle(), nullptr);
}

TEST_F(PrinterDocuments, APageOrJobThePrinterRefusesIsAnErrorAndTheJobIsAborted) {
  struct Case {
    const char* what;
    bool failPage, failDoc;
    const char* error;
    int endDocs;  // after a refused page the job is not ended but aborted
  } cases[] = {
      {"page refused", true, false, "The printer did not accept the page", 0},
      {"job refused", false, true, "The print job could not be sent to the printer", 1},
  };
  TBitmap image;
  image.SetSize(16, 12);
  for (const Case& c : cases) {
    DocumentCalls patches;
    ASSERT_TRUE(patches.Installed());
    patches.calls.failEndPage = c.failPage;
    patches.calls.failEndDoc = c.failDoc;
    TPrinter printer;
    printer.BeginDoc();
    EXPECT_EQ(ErrorText([&] { printer.EndDoc(); }), c.error) << c.what;
    EXPECT_FALSE(printer.Printing()) << c.what;
    EXPECT_EQ(printer.Canvas().Handle(), nullptr) << c.what;
    EXPECT_EQ(patches.calls.endDoc, c.endDocs) << c.what;
    EXPECT_EQ(patches.calls.abortDoc, 1) << c.what;
    // The page printer reports it to its caller; nothing stays open for the next job.
    EXPECT_EQ(ErrorText([&] { PrintScreenImage(image); }), c.error) << c.what;
    EXPECT_FALSE(Printer().Printing()) << c.what;
    EXPECT_EQ(patches.calls.abortDoc, 2) << c.what;
    patches.calls.failEndPage = patches.calls.failEndDoc = false;
    EXPECT_EQ(ErrorText([&] { PrintScreenImage(image); }), kNoError) << c.what << ": the next job prints";
    EXPECT_EQ(patches.calls.abortDoc, 2) << c.what;
  }
}

TEST_F(PrinterDocuments, AbortProcedureHandsWaitingMessagesToTheApplicationsHook) {
  if (!Application().Handle()) Application().Initialize();
  std::vector<UINT> seen;
  MessageHookRegistration hook = MessageLoop().SetMessageHook(Application(), [&](MSG& message, bool& handled) {
    seen.push_back(message.message);
    handled = true;
  });
  DocumentCalls patches;
  ASSERT_TRUE(patches.Installed());
  TPrinter printer;
  printer.BeginDoc();
  ASSERT_TRUE(patches.calls.abortProc);
  seen.clear();
  PostThreadMessageA(GetCurrentThreadId(), WM_APP + 7, 0, 0);
  PostMessageA(Application().Handle(), WM_APP + 8, 0, 0);
  EXPECT_TRUE(patches.calls.abortProc(printer.Handle(), 0)) << "printing goes on";
  EXPECT_EQ(seen, (std::vector<UINT>{WM_APP + 7, WM_APP + 8}));

  hook.End();
  printer.EndDoc();
}

TEST_F(PrinterDocuments, TheChosenSettingsHoldForLaterDocuments) {
  PRINTDLGA defaults = {};
  defaults.lStructSize = sizeof defaults;
  defaults.Flags = PD_RETURNDEFAULT;
  ASSERT_TRUE(PrintDlgA(&defaults)) << "needs a default printer (scripts/cups-testbed.sh)";
  GlobalMemory mode(defaults.hDevMode);
  GlobalMemory names(defaults.hDevNames);
  auto* settings = static_cast<DEVMODEA*>(GlobalLock(mode.Get()));
  settings->dmFields |= DM_ORIENTATION;
  settings->dmOrientation = DMORIENT_LANDSCAPE;
  GlobalUnlock(mode.Get());

  TPrinter printer;
  const int portraitWidth = printer.PageWidth();
  const int portraitHeight = printer.PageHeight();
  ASSERT_LT(portraitWidth, portraitHeight);
  printer.SelectPrinter(std::move(mode), std::move(names));
  EXPECT_EQ(printer.PageWidth(), portraitHeight);
  EXPECT_EQ(printer.PageHeight(), portraitWidth);
  printer.BeginDoc();
  EXPECT_EQ(printer.PageWidth(), portraitHeight) << "the document's device has them too";
  printer.EndDoc();
  GlobalMemory copy = printer.DevModeCopy();
  ASSERT_TRUE(copy);
  EXPECT_EQ(static_cast<DEVMODEA*>(GlobalLock(copy.Get()))->dmOrientation, DMORIENT_LANDSCAPE);
  GlobalUnlock(copy.Get());
}

}  // namespace
