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
  mutable bool read = false;  // a component took it
};

// A component or the form. The accessors take a property for the component that
// uses it: a property nobody takes fails the load (CheckAllRead), and so does a
// value of another kind than the accessor's or a flag that is not True or False.
struct LayoutNode {
  std::string layout;  // the name of the layout it stands in, for errors
  std::string name;
  std::string className;
  std::vector<std::pair<std::string, LayoutValue>> properties;
  std::vector<LayoutNode> children;
  int line = 0;

  // Looks without taking.
  const LayoutValue* Find(const std::string& property) const;
  // Takes the value whatever its kind; null when there is none.
  const LayoutValue* Take(const std::string& property) const;
  long long Integer(const std::string& property, long long fallback) const;
  std::string Text(const std::string& property, const std::string& fallback) const;  // "in quotes"
  std::string Word(const std::string& property, const std::string& fallback) const;  // a name
  // One of the names, as its index; another name fails.
  std::size_t Choice(const std::string& property, const std::vector<std::string>& names, std::size_t fallback) const;
  bool Flag(const std::string& property, bool fallback) const;  // True / False
  std::vector<std::string> Strings(const std::string& property) const;  // ["a", "b"]
  std::vector<std::string> Words(const std::string& property) const;    // [a, b]
  const LayoutNode* Child(const std::string& name) const;  // searched depth-first

  // Fails at the first property that no accessor took.
  void CheckAllRead() const;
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
