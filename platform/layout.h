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

struct LayoutNode {
  std::string name;
  std::string className;
  std::vector<std::pair<std::string, LayoutValue>> properties;
  std::vector<LayoutNode> children;
  int line = 0;

  const LayoutValue* Find(const std::string& property) const;
  long long Integer(const std::string& property, long long fallback) const;
  std::string Text(const std::string& property, const std::string& fallback) const;
  bool Flag(const std::string& property, bool fallback) const;  // True / False words
  std::vector<std::string> Strings(const std::string& property) const;
  const LayoutNode* Child(const std::string& name) const;  // searched depth-first
};

// Throws PlatformError("Invalid form layout (line N): ...") on malformed text.
LayoutNode ParseLayout(const std::string& text);

// The error for a layout that is well formed but wrong at a line.
std::string LayoutErrorText(int line, const std::string& what);
