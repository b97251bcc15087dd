// The radio group of the options dialog in this process: its group box is one of
// the program's own windows, and its buttons still choose.
#include <gtest/gtest.h>
#include <windows.h>

#include "dialogs/option.h"
#include "platform/forms/radio_group.h"
#include "platform/win32/handles.h"
#include "tests/win/error_text.h"
#include "tests/win/test_form_host.h"

namespace {

BOOL CALLBACK CountProperty(HWND, LPSTR, HANDLE, ULONG_PTR count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

int PropertyCount(HWND window) {
  int count = 0;
  EnumPropsExA(window, CountProperty, reinterpret_cast<LPARAM>(&count));
  return count;
}

// The options dialog, loaded for each case and taken down after it.
class RadioGroup : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(ErrorText([&] { form.Load(host); }), kNoError); }
  void TearDown() override { form.BeforeDestruction(); }

  TestFormHost host;
  TfrOpzioni form;
};

// Catches a group box bound a second way, by a procedure of its own set over the
// button's and found again through a window property: it escapes the shared
// procedure's error boundary and its end of life.
TEST_F(RadioGroup, TheGroupBoxIsServedByTheSharedWindowProcedureWithNoWindowProperty) {
  const HWND box = form.RadioGroup1->Handle();
  ASSERT_TRUE(box);
  EXPECT_EQ(GetWindowLongPtrA(box, GWLP_WNDPROC), GetWindowLongPtrA(form.Handle(), GWLP_WNDPROC));
  EXPECT_EQ(PropertyCount(box), 0);
  EXPECT_EQ(GetWindowLongA(box, GWL_STYLE) & BS_TYPEMASK, BS_GROUPBOX);
  EXPECT_EQ(SendMessageA(box, WM_GETDLGCODE, 0, 0), DLGC_STATIC) << "the dialog manager passes over it";
}

// Catches a group box whose inside keeps what was on the screen before: it is
// filled with the colour its form gives statics.
TEST_F(RadioGroup, TheGroupBoxFillsItsInsideWithTheFormsColour) {
  const HWND box = form.RadioGroup1->Handle();
  ASSERT_TRUE(box);
  WindowDc screen(nullptr);
  MemoryDc dc(CreateCompatibleDC(screen.Get()));
  BitmapHandle bitmap(CreateCompatibleBitmap(screen.Get(), 8, 8));
  SelectionGuard selected(dc.Get(), bitmap.Get());
  const RECT all = {0, 0, 8, 8};
  BrushHandle marker(CreateSolidBrush(RGB(255, 0, 255)));
  FillRect(dc.Get(), &all, marker.Get());
  auto brush = reinterpret_cast<HBRUSH>(SendMessageA(form.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.Get()),
                                                     reinterpret_cast<LPARAM>(box)));
  LOGBRUSH expected = {};
  ASSERT_TRUE(brush && GetObjectA(brush, sizeof expected, &expected));
  EXPECT_EQ(SendMessageA(box, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.Get()), 0), 1);
  EXPECT_EQ(GetPixel(dc.Get(), 4, 4), expected.lbColor);
}

// Catches buttons that lost their group: a click checks one and unchecks the rest.
TEST_F(RadioGroup, AClickOnAButtonChoosesIt) {
  const char* items[] = {"Copia su &stampante", "Salva come &file", "Copia negli &appunti", "&Chiede ogni volta"};
  for (int i : {1, 0, 3, 2}) {
    HWND button = FindWindowExA(form.Handle(), nullptr, "Button", items[i]);
    ASSERT_TRUE(button) << items[i];
    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), i);
    EXPECT_TRUE(form.RadioGroup1->Owns(button));
  }
}

}  // namespace
