#include "platform/forms/cursors.h"

#include "platform/forms/layout_reader.h"

namespace {

struct CursorName {
  const char* name;
  TCursor cursor;
  const char* system;  // IDC_ resource of the system's cursor
};

const CursorName kCursors[] = {
    {"crDefault", crDefault, nullptr},        {"crNone", crNone, nullptr},
    {"crArrow", crArrow, IDC_ARROW},          {"crCross", crCross, IDC_CROSS},
    {"crIBeam", crIBeam, IDC_IBEAM},          {"crSizeNESW", crSizeNESW, IDC_SIZENESW},
    {"crSizeNS", crSizeNS, IDC_SIZENS},       {"crSizeNWSE", crSizeNWSE, IDC_SIZENWSE},
    {"crSizeWE", crSizeWE, IDC_SIZEWE},       {"crUpArrow", crUpArrow, IDC_UPARROW},
    {"crHourGlass", crHourGlass, IDC_WAIT},   {"crNo", crNo, IDC_NO},
    {"crAppStart", crAppStart, IDC_APPSTARTING}, {"crHelp", crHelp, IDC_HELP},
    {"crHandPoint", crHandPoint, IDC_HAND},   {"crSizeAll", crSizeAll, IDC_SIZEALL},
};

}  // namespace

TCursor CursorFromLayout(LayoutReader& node, TCursor fallback) {
  const LayoutValue* value = node.Take("Cursor");
  if (!value) return fallback;
  if (value->kind == LayoutValue::Kind::Integer) return static_cast<TCursor>(value->integer);
  if (value->kind == LayoutValue::Kind::Word) {
    for (const CursorName& c : kCursors) {
      if (value->text == c.name) return c.cursor;
    }
  }
  node.Fail(value->line, "Cursor must be a cursor's name or number, not " + LayoutValueText(*value));
}

HCURSOR SystemCursor(TCursor cursor) {
  for (const CursorName& c : kCursors) {
    if (c.cursor == cursor) return c.system ? LoadCursorA(nullptr, c.system) : nullptr;
  }
  return nullptr;
}
