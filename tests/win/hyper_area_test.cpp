// The click-area control on its own: its defaults, its painting, and what a
// layout may set on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/hyper_area.h"
#include "platform/base/error.h"
#include "platform/forms/layout.h"
#include "platform/forms/layout_reader.h"
#include "platform/images/bitmap.h"

namespace {

// An owner that binds every handler name to a handler that counts its calls.
class CountingOwner : public ComponentOwner {
 public:
  TNotifyEvent NotifyHandler(LayoutReader& node, const std::string& property) const override {
    const std::string name = node.Word(property, "");
    if (name.empty()) return nullptr;
    return [this, name](TComponent*) { calls.push_back(name); };
  }
  TMouseEvent MouseHandler(LayoutReader& node, const std::string& property) const override {
    const std::string name = node.Word(property, "");
    if (name.empty()) return nullptr;
    return [this, name](TComponent*, TMouseButton, TShiftState, int, int) { calls.push_back(name); };
  }
  TMouseMoveEvent MouseMoveHandler(LayoutReader& node, const std::string& property) const override {
    const std::string name = node.Word(property, "");
    if (name.empty()) return nullptr;
    return [this, name](TComponent*, TShiftState, int, int) { calls.push_back(name); };
  }
  int NextControlId() override { return 100; }
  void SetActiveControl(TControl*) override {}
  UINT_PTR StartTimer(unsigned, std::function<void()>) override { return 0; }
  void StopTimer(UINT_PTR) override {}
  HWND Handle() const override { return nullptr; }

  mutable std::vector<std::string> calls;
};

// The area of the only component of a one-component layout, read with its owner
// as a form reads it.
void ReadArea(TDHyperArea& area, CountingOwner& owner, const std::string& settings) {
  const LayoutNode root = ParseLayout("form F TF {\n  Area TDHyperArea {\n" + settings + "  }\n}\n", "F");
  area.Name = "Area";
  area.Owner = &owner;
  ReadComponentLayout(area, root.children.at(0));
}

// A white 24-bit picture the area paints on, with its origin at the area's corner.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info = TopDown32Info(width, height);
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    for (int i = 0; i < width * height; ++i) bits_[i] = 0xFFFFFF;
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC Dc() const { return dc_; }
  std::uint32_t At(int x, int y) const {
    GdiFlush();
    return bits_[y * width_ + x] & 0xFFFFFF;
  }
  int NonWhite() const {
    GdiFlush();
    int count = 0;
    for (int i = 0; i < width_ * height_; ++i) count += (bits_[i] & 0xFFFFFF) != 0xFFFFFF;
    return count;
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  std::uint32_t* bits_ = nullptr;
};

TEST(HyperArea, ANewAreaIs100By100WithTheHandCursorVisibleAndEnabled) {
  TDHyperArea area;
  EXPECT_EQ(area.Width, 100);
  EXPECT_EQ(area.Height, 100);
  EXPECT_EQ(area.Cursor, crHandPoint);
  EXPECT_EQ(area.Cursor, -21);
  EXPECT_EQ(static_cast<std::uint16_t>(area.Cursor), 65515);
  EXPECT_TRUE(area.Visible());
  EXPECT_TRUE(area.Enabled());
  EXPECT_FALSE(area.ShowHint);
  EXPECT_EQ(area.Align, TAlign::alNone);
  EXPECT_EQ(area.Tag, 0);
  EXPECT_EQ(SystemCursor(area.Cursor), LoadCursorA(nullptr, IDC_HAND));
}

TEST(HyperArea, VersionReadsOnePointZeroWhateverIsWritten) {
  TDHyperArea area;
  EXPECT_EQ(area.Version(), "1.0");
  for (const char* text : {"2.0", "", "1.0", "anything"}) {
    area.SetVersion(text);
    EXPECT_EQ(area.Version(), "1.0") << text;
  }
}

TEST(HyperArea, PaintsNothingAtRunTimeAndADottedRectangleWhenDesigning) {
  TDHyperArea area;
  area.SetBounds(0, 0, 40, 20);
  Canvas runTime(60, 40);
  SetBkMode(runTime.Dc(), OPAQUE);
  area.Paint(runTime.Dc());
  EXPECT_EQ(runTime.NonWhite(), 0) << "the picture beneath stays as it was";
  EXPECT_EQ(GetBkMode(runTime.Dc()), TRANSPARENT);

  area.ComponentState |= csDesigning;
  Canvas designing(60, 40);
  area.Paint(designing.Dc());
  // A dotted line along each edge of the bounds, nothing inside or outside.
  int onEdges = 0, elsewhere = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      const bool edge = x < 40 && y < 20 && (x == 0 || y == 0 || x == 39 || y == 19);
      const bool drawn = designing.At(x, y) != 0xFFFFFF;
      (edge ? onEdges : elsewhere) += drawn;
    }
  }
  EXPECT_EQ(elsewhere, 0);
  EXPECT_GE(onEdges, (40 + 20) - 4) << "about every second pixel of the outline";
  EXPECT_LT(onEdges, 2 * (40 + 20) - 4) << "dotted, not solid";
  EXPECT_NE(designing.At(0, 0), designing.At(1, 0)) << "dots alternate";
}

TEST(HyperArea, ALayoutKeepsTheHandCursorUnlessItSetsAnother) {
  struct Case {
    const char* settings;
    TCursor cursor;
  } cases[] = {
      {"", crHandPoint},
      {"    Cursor: crArrow\n", crArrow},
      {"    Cursor: crIBeam\n", crIBeam},
      {"    Cursor: crDefault\n", crDefault},
      {"    Cursor: -22\n", crSizeAll},
  };
  for (const Case& c : cases) {
    CountingOwner owner;
    TDHyperArea area;
    ReadArea(area, owner, c.settings);
    EXPECT_EQ(area.Cursor, c.cursor) << c.settings;
  }
}

TEST(HyperArea, ALayoutSetsItsPublishedProperties) {
  CountingOwner owner;
  TDHyperArea area;
  ReadArea(area, owner,
           "    Tag: 7\n    Left: 43\n    Top: 129\n    Width: 44\n    Height: 30\n"
           "    Hint: \"Click here\"\n    ShowHint: True\n    Visible: False\n    Enabled: False\n"
           "    Align: alNone\n    Anchors: [akLeft, akTop]\n    Constraints.MaxWidth: 40\n"
           "    OnClick: Clicked\n    OnDblClick: Twice\n    OnMouseDown: Down\n    OnMouseMove: Moved\n"
           "    OnMouseUp: Up\n");
  EXPECT_EQ(area.Tag, 7);
  EXPECT_EQ(area.Left, 43);
  EXPECT_EQ(area.Top, 129);
  EXPECT_EQ(area.Width, 40) << "held to its constraint";
  EXPECT_EQ(area.Height, 30);
  EXPECT_EQ(area.Hint, "Click here");
  EXPECT_TRUE(area.ShowHint);
  EXPECT_FALSE(area.Visible());
  EXPECT_FALSE(area.Enabled());
  area.Click();
  area.DblClick();
  area.MouseDown(TMouseButton::mbLeft, 0, 1, 1);
  area.MouseMove(0, 1, 1);
  area.MouseUp(TMouseButton::mbLeft, 0, 1, 1);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"Clicked", "Twice", "Down", "Moved", "Up"}));
}

TEST(HyperArea, AnyOtherPropertyInALayoutIsAnErrorNamingItsLine) {
  // Version is published but never stored; the others belong to other controls,
  // and an anchor other than the top left corner is one the platform never applies.
  for (const char* property : {"Version: \"1.0\"", "Caption: \"x\"", "Color: clNavy", "TabOrder: 1",
                               "FontName: \"Arial\"", "PopupMenu: Popup", "Constraints.Bogus: 1",
                               "Anchors: [akLeft, akBottom]"}) {
    CountingOwner owner;
    TDHyperArea area;
    try {
      ReadArea(area, owner, std::string("    Left: 1\n    ") + property + "\n");
      ADD_FAILURE() << property << " was taken";
    } catch (const PlatformError& e) {
      const std::string text = e.what();
      EXPECT_NE(text.find("(line 4)"), std::string::npos) << text;
      const std::string name = std::string(property).substr(0, std::string(property).find(':'));
      EXPECT_NE(text.find(name), std::string::npos) << text;
    }
  }
}

}  // namespace
