#include "platform/forms/fixed_properties.h"

#include "platform/forms/layout_reader.h"

namespace {

struct FixedProperty {
  const char* className;
  const char* property;
  const char* value;  // as the layout writes it
  const char* reason;
};

const FixedProperty kFixedProperties[] = {
    {"TForm", "PixelsPerInch", "96", "layouts are in 96-dpi pixels, which forms scale"},
    {"TForm", "OldCreateOrder", "False", "OnCreate always runs once the form and all its components exist"},
    {"TControl", "Anchors", "[akLeft, akTop]", "a control keeps its place when its parent changes size"},
    {"TLabel", "AutoSize", "False", "a label keeps the bounds its layout gives and is never fitted to its text"},
    {"TBevel", "Shape", "bsBottomLine", "a bevel is drawn as one etched line along its bottom edge"},
    {"TRadioGroup", "Columns", "1", "the buttons of a radio group stand in one column"},
    {"TPopupMenu", "AutoPopup", "False", "a popup menu opens only when the program calls Popup"},
};

}  // namespace

void ReadFixedProperties(LayoutReader& node, const std::string& className) {
  for (const FixedProperty& fixed : kFixedProperties) {
    if (className != fixed.className) continue;
    const LayoutValue* value = node.Take(fixed.property);
    if (value && LayoutValueText(*value) != fixed.value) {
      node.Fail(value->line, std::string(fixed.property) + " must be " + fixed.value + ", not " +
                                 LayoutValueText(*value) + ": " + fixed.reason);
    }
  }
}
