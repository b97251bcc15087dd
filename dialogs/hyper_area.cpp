#include "dialogs/hyper_area.h"

#include <memory>

#include "platform/component_classes.h"
#include "platform/error.h"
#include "platform/layout.h"

namespace {

// What a layout may set. Version is published too, but never stored.
const char* const kLayoutProperties[] = {
    "Tag",     "Left",    "Top",        "Width",      "Height",      "Hint",        "Align",
    "Anchors", "Cursor",  "Enabled",    "OnClick",    "OnDblClick",  "OnMouseDown", "OnMouseMove",
    "OnMouseUp", "ShowHint", "Visible"};
const char kConstraintsPrefix[] = "Constraints.";
const char* const kConstraints[] = {"MinWidth", "MinHeight", "MaxWidth", "MaxHeight"};

bool LayoutMaySet(const std::string& property) {
  for (const char* name : kLayoutProperties) {
    if (property == name) return true;
  }
  if (property.rfind(kConstraintsPrefix, 0) == 0) {
    const std::string limit = property.substr(sizeof kConstraintsPrefix - 1);
    for (const char* name : kConstraints) {
      if (limit == name) return true;
    }
  }
  return false;
}

}  // namespace

TDHyperArea::TDHyperArea() {
  Cursor = crHandPoint;
  Height = 100;
  Width = 100;
}

void TDHyperArea::ReadLayout(const LayoutNode& node) {
  for (const auto& property : node.properties) {
    if (!LayoutMaySet(property.first)) {
      throw PlatformError(
          LayoutErrorText(property.second.line, Name + ": TDHyperArea has no property " + property.first));
    }
  }
  if (!node.children.empty()) {
    throw PlatformError(LayoutErrorText(node.children.front().line, Name + ": TDHyperArea holds no components"));
  }
  TGraphicControl::ReadLayout(node);
}

void TDHyperArea::Paint(HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  if (ComponentState & csDesigning) {
    RECT bounds = {0, 0, Width, Height};
    DrawFocusRect(dc, &bounds);
  }
}

void RegisterHyperAreaClass() {
  RegisterComponentClass("TDHyperArea", [] { return std::make_unique<TDHyperArea>(); });
}
