// A word-wrapped label shows its whole text in the font the system gives: the
// form grows where the text needs more room than the layout gave it.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/forms/form.h"
#include "tests/win/test_form_host.h"
#include "tests/window_geometry.h"

namespace {

class WrappedLabelForm : public TForm {
 public:
  WrappedLabelForm() : TForm("WrappedLabel") {}
  template <class T>
  T* Named(const char* name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }
};

// Catches a label whose last lines are cut, and a form that grows without
// moving what lies below the label (or moves what lies beside it).
TEST(WrappedLabel, TheFormGrowsByWhatTheTextNeedsAndWhatLiesBelowMovesDown) {
  TestFormHost host;
  WrappedLabelForm form;
  form.Load(host);
  auto* label = form.Named<TLabel>("Label1");
  ASSERT_TRUE(label);
  const int needed = label->WrappedTextHeight();
  ASSERT_GT(needed, 20) << "the text fits the layout's box; nothing would be tested";
  const int grown = needed - 20;

  EXPECT_EQ(BoundsIn(form.Handle(), label->Handle()).bottom, 4 + needed);
  EXPECT_EQ(BoundsIn(form.Handle(), form.Named<TButton>("Below")->Handle()).top, 40 + grown);
  EXPECT_EQ(BoundsIn(form.Handle(), form.Named<TButton>("Beside")->Handle()).top, 4) << "beside, not below";
  // The bevel's window is its line, along the bottom of its bounds.
  EXPECT_EQ(BoundsIn(form.Handle(), form.Named<TBevel>("Bevel1")->Handle()).top, 22 + 9 - 2 + grown);
  RECT client;
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.right, 220);
  EXPECT_EQ(client.bottom, 80 + grown);
  form.BeforeDestruction();
}

}  // namespace
