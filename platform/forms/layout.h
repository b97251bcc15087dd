#pragma once
// Form layouts are data: a small text format embedded as a resource and read when
// a form is created. Pure C++, so the layouts can be checked natively.
//
//   form FrScegli TFrScegli {
//     Caption: "Fotoscatto"
//     ClientWidth: 397
//     Button1 TButton {
//       Left: 4
//       OnClick: Button1Click
//     }
//   }
//
// Values are integers, words (identifiers such as bsDialog or True), strings in
// double quotes (\" \\ and \xHH escapes; bytes are ANSI) and lists in [ ].

#include <string>
#include <utility>
#include <vector>

struct LayoutValue {
  enum class Kind { Integer, Word, String, List };
  Kind kind = Kind::Word;
  long long integer = 0;
  std::string text;  // the word or the string
  std::vector<LayoutValue> items;
  int line = 0;  // where it stands in the layout text
};

// A component or the form, as the layout text has it. A component reads its
// properties through a LayoutReader (layout_reader.h).
struct LayoutNode {
  std::string layout;  // the name of the layout it stands in, for errors
  std::string name;
  std::string className;
  std::vector<std::pair<std::string, LayoutValue>> properties;
  std::vector<LayoutNode> children;
  int line = 0;

  // The first value of that name; null when there is none.
  const LayoutValue* Find(const std::string& property) const;
  const LayoutNode* Child(const std::string& name) const;  // searched depth-first

  // An error at a line of this node, naming the layout and the component.
  [[noreturn]] void Fail(int line, const std::string& what) const;
};

// Throws PlatformError("Invalid form layout NAME (line N): ...") on malformed text;
// every node keeps the layout's name.
LayoutNode ParseLayout(const std::string& text, const std::string& layoutName = "");

// The error for a layout that is well formed but wrong at a line.
std::string LayoutErrorText(const std::string& layoutName, int line, const std::string& what);

// A value as a layout writes it: 96, True, "text", [akLeft, akTop].
std::string LayoutValueText(const LayoutValue& value);
