// A change of display scale while a form is open (WM_DPICHANGED, as the system
// sends it to a window that moves to another monitor or whose monitor's scale
// changes): the form takes the rectangle suggested and scales its controls and
// fonts again, as though it had been made at the new DPI.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "capture/flash.h"
#include "dialogs/about.h"
#include "dialogs/option.h"
#include "dialogs/scegli.h"
#include "platform/forms/container.h"
#include "tests/win/test_form_host.h"
#include "tests/window_geometry.h"

namespace {

int Scaled(int value, int dpi) { return MulDiv(value, dpi, 96); }

int FontHeightOf(HWND window) {
  auto font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
  LOGFONTA log = {};
  return font && GetObjectA(font, sizeof log, &log) ? log.lfHeight : 0;
}

// The rectangle the system suggests: the window where it is, with the client
// area the new DPI gives. Wine draws the frame at the DPI the process started
// with, whatever the message says, so the frame is the window's own.
RECT Suggested(HWND window, SIZE client) {
  RECT outer;
  GetWindowRect(window, &outer);
  const SIZE now = ClientSize(window);
  return {outer.left, outer.top, outer.right + client.cx - now.cx, outer.bottom + client.cy - now.cy};
}

void SendDpiChanged(HWND window, int dpi, SIZE client) {
  RECT suggested = Suggested(window, client);
  SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

struct FormCase {
  const char* name;
  std::function<TForm*()> make;
  SIZE client;  // at 96 dpi
  // What else of the form must have been scaled; its failures name the control.
  std::function<void(TForm&, int dpi)> check;
};

void CheckButton(TForm& form, const TButton* button, const char* name, RECT layout, int dpi) {
  ASSERT_TRUE(button) << name;
  const RECT r = BoundsIn(form.Handle(), button->Handle());
  EXPECT_EQ(r.left, Scaled(layout.left, dpi)) << name;
  EXPECT_EQ(r.right - r.left, Scaled(layout.right, dpi)) << name;
  EXPECT_EQ(r.bottom - r.top, Scaled(layout.bottom, dpi)) << name;
  EXPECT_EQ(FontHeightOf(button->Handle()), Scaled(-11, dpi)) << name << "'s font";
}

const FormCase kForms[] = {
    {"the chooser", [] { return new TFrScegli(); }, {397, 99},
     [](TForm& form, int dpi) {
       auto& chooser = static_cast<TFrScegli&>(form);
       const TLabel* label = chooser.Label1;
       EXPECT_EQ(FontHeightOf(label->Handle()), Scaled(-13, dpi)) << "the sentence's own font";
       const RECT r = BoundsIn(form.Handle(), label->Handle());
       EXPECT_GE(r.bottom - r.top, label->WrappedTextHeight()) << "the sentence is cut";
       CheckButton(form, chooser.Button4, "Annulla", {308, 69, 85, 25}, dpi);
     }},
    {"the options dialog", [] { return new TfrOpzioni(); }, {293, 106},
     [](TForm& form, int dpi) {
       auto& options = static_cast<TfrOpzioni&>(form);
       CheckButton(form, options.Button3, "&Disattiva", {214, 76, 75, 25}, dpi);
       HWND item = FindWindowExA(form.Handle(), nullptr, "Button", "&Chiede ogni volta");
       ASSERT_TRUE(item);
       EXPECT_EQ(FontHeightOf(item), Scaled(-11, dpi)) << "a radio button's font";
       const RECT group = BoundsIn(form.Handle(), options.RadioGroup1->Handle());
       const RECT last = BoundsIn(form.Handle(), item);
       EXPECT_LE(last.bottom, group.bottom) << "the last radio button lies in its group";
       EXPECT_EQ(last.left, group.left + Scaled(8, dpi));
     }},
    {"the flash notice", [] { return new TFlashForm(); }, {129, 63},
     [](TForm& form, int dpi) {
       const TImage* animation = static_cast<TFlashForm&>(form).Animazione;
       EXPECT_EQ(animation->Width, Scaled(129, dpi));
       EXPECT_EQ(animation->Height, Scaled(63, dpi));
     }},
    {"the about box", [] { return new TAboutForm(); }, {750, 550},
     [](TForm& form, int dpi) {
       auto& about = static_cast<TAboutForm&>(form);
       const SIZE client = ClientSize(form.Handle());
       const RECT notebook = BoundsIn(form.Handle(), about.Notebook1->Handle());
       EXPECT_EQ(notebook.right - notebook.left, client.cx) << "the notebook covers the box";
       EXPECT_EQ(notebook.bottom - notebook.top, client.cy);
       for (TPage* page : about.Notebook1->Pages) {
         EXPECT_EQ(ClientSize(page->Handle()).cx, client.cx) << page->Caption << " covers its notebook";
         EXPECT_EQ(ClientSize(page->Handle()).cy, client.cy) << page->Caption;
       }
       EXPECT_EQ(about.ImgItaliano->Width, client.cx) << "the picture fills its page";
       EXPECT_EQ(about.ImgItaliano->Height, client.cy);
       const TDHyperArea& flag = *about.lnkEnglish;
       EXPECT_EQ(flag.Left, Scaled(43, dpi)) << "the flag's area moves with its picture";
       EXPECT_EQ(flag.Top, Scaled(129, dpi));
       EXPECT_EQ(flag.Width, Scaled(44, dpi));
       EXPECT_EQ(flag.Height, Scaled(30, dpi));
     }},
};

// Catches a form that keeps its 96-dpi controls or fonts in a window the system
// has made larger, and one that drifts when the scale goes back and forth.
TEST(DpiChange, AnOpenFormTakesTheSuggestedRectangleAndScalesItsControlsAndFonts) {
  for (const FormCase& f : kForms) {
    TestFormHost host;
    std::unique_ptr<TForm> form(f.make());
    form->Load(host);
    ASSERT_EQ(form->Dpi(), 96) << "the tests' own process runs at 96 dpi";
    for (int dpi : {120, 144, 192, 96}) {
      SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(dpi) + " dpi");
      const SIZE client = {Scaled(f.client.cx, dpi), Scaled(f.client.cy, dpi)};
      const RECT suggested = Suggested(form->Handle(), client);
      SendDpiChanged(form->Handle(), dpi, client);
      RECT outer;
      GetWindowRect(form->Handle(), &outer);
      EXPECT_TRUE(EqualRect(&outer, &suggested)) << "the window takes the suggested rectangle";
      EXPECT_EQ(form->Dpi(), dpi);
      EXPECT_EQ(ClientSize(form->Handle()).cx, client.cx);
      EXPECT_EQ(ClientSize(form->Handle()).cy, client.cy);
      f.check(*form, dpi);
    }
    form->BeforeDestruction();
  }
}

// The program makes its dialogs once and shows them many times; a hidden window
// may not hear of a change of scale. Catches a form shown again at the scale it
// last had rather than its monitor's.
TEST(DpiChange, AFormShownAgainTakesTheScaleOfItsMonitorNow) {
  for (const FormCase& f : kForms) {
    SCOPED_TRACE(f.name);
    TestFormHost host;
    std::unique_ptr<TForm> form(f.make());
    form->Load(host);
    SendDpiChanged(form->Handle(), 144, {Scaled(f.client.cx, 144), Scaled(f.client.cy, 144)});
    ASSERT_EQ(form->Dpi(), 144);
    RECT before;
    GetWindowRect(form->Handle(), &before);
    form->Show();
    EXPECT_EQ(form->Dpi(), 96) << "the monitor of the tests' own process is at 96 dpi";
    EXPECT_EQ(ClientSize(form->Handle()).cx, f.client.cx);
    EXPECT_EQ(ClientSize(form->Handle()).cy, f.client.cy);
    f.check(*form, 96);
    form->Hide();
    form->BeforeDestruction();
  }
}

}  // namespace
