// The radio group of the options dialog in this process: its group box is one of
// the program's own windows, and its buttons still choose.
#include <gtest/gtest.h>
#include <windows.h>

#include "dialogs/option.h"
#include "platform/forms/radio_group.h"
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

// Catches a group box bound a second way, by a procedure of its own set over the
// button's and found again through a window property: it escapes the shared
// procedure's error boundary and its end of life.
TEST(RadioGroup, TheGroupBoxIsServedByTheSharedWindowProcedureWithNoWindowProperty) {
  TestFormHost host;
  TfrOpzioni form;
  ASSERT_EQ(ErrorText([&] { form.Load(host); }), kNoError);
  const HWND box = form.RadioGroup1->Handle();
  ASSERT_TRUE(box);
  EXPECT_EQ(GetWindowLongPtrA(box, GWLP_WNDPROC), GetWindowLongPtrA(form.Handle(), GWLP_WNDPROC));
  EXPECT_EQ(PropertyCount(box), 0);
  EXPECT_EQ(GetWindowLongA(box, GWL_STYLE) & BS_TYPEMASK, BS_GROUPBOX);
  EXPECT_EQ(SendMessageA(box, WM_GETDLGCODE, 0, 0), DLGC_STATIC) << "the dialog manager passes over it";
  form.BeforeDestruction();
}

// Catches a group box whose inside keeps what was on the screen before: it is
// filled with the colour its form gives statics.
TEST(RadioGroup, TheGroupBoxFillsItsInsideWithTheFormsColour) {
  TestFormHost host;
  TfrOpzioni form;
  ASSERT_EQ(ErrorText([&] { form.Load(host); }), kNoError);
  const HWND box = form.RadioGroup1->Handle();
  ASSERT_TRUE(box);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all = {0, 0, 8, 8};
  HBRUSH marker = CreateSolidBrush(RGB(255, 0, 255));
  FillRect(dc, &all, marker);
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageA(form.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(box)));
  LOGBRUSH expected = {};
  ASSERT_TRUE(brush && GetObjectA(brush, sizeof expected, &expected));
  EXPECT_EQ(SendMessageA(box, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
  EXPECT_EQ(GetPixel(dc, 4, 4), expected.lbColor);
  SelectObject(dc, old);
  DeleteObject(marker);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  form.BeforeDestruction();
}

// Catches buttons that lost their group: a click checks one and unchecks the rest.
TEST(RadioGroup, AClickOnAButtonChoosesIt) {
  TestFormHost host;
  TfrOpzioni form;
  ASSERT_EQ(ErrorText([&] { form.Load(host); }), kNoError);
  const char* items[] = {"Copia su &stampante", "Salva come &file", "Copia negli &appunti", "&Chiede ogni volta"};
  for (int i : {1, 0, 3, 2}) {
    HWND button = FindWindowExA(form.Handle(), nullptr, "Button", items[i]);
    ASSERT_TRUE(button) << items[i];
    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), i);
    EXPECT_TRUE(form.RadioGroup1->Owns(button));
  }
  form.BeforeDestruction();
}

}  // namespace
