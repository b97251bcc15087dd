#include "platform/forms/layout.h"

#include <cctype>

#include "platform/base/error.h"

namespace {

class Parser {
 public:
  Parser(const std::string& text, const std::string& layoutName) : text_(text), layoutName_(layoutName) {}

  LayoutNode ParseDocument() {
    SkipBlank();
    if (Word() != "form") Fail("expected \"form\"");
    LayoutNode root = ParseNodeBody();
    SkipBlank();
    if (pos_ != text_.size()) Fail("text after the form");
    return root;
  }

 private:
  // NAME CLASS { properties and components }
  LayoutNode ParseNodeBody() {
    LayoutNode node;
    SkipBlank();
    node.line = Line();
    node.name = Word();
    SkipBlank();
    node.className = Word();
    if (node.name.empty() || node.className.empty()) Fail("expected a name and a class");
    SkipBlank();
    ParseBlock(node);
    return node;
  }

  void ParseBlock(LayoutNode& node) {
    Expect('{');
    for (;;) {
      SkipBlank();
      if (pos_ >= text_.size()) Fail("missing \"}\"");
      if (text_[pos_] == '}') {
        ++pos_;
        return;
      }
      const int line = Line();
      std::string first = Word();
      if (first.empty()) Fail("expected a property or a component");
      SkipSpaces();
      if (pos_ < text_.size() && text_[pos_] == ':') {
        ++pos_;
        SkipSpaces();
        node.properties.emplace_back(first, ParseValue());
        node.properties.back().second.line = line;
        SkipSpaces();
        if (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '#' && text_[pos_] != '}') {
          Fail("one property per line");
        }
        continue;
      }
      LayoutNode child;
      child.line = line;
      child.name = first;
      child.className = Word();
      if (child.className.empty()) Fail("expected a class after \"" + first + "\"");
      SkipBlank();
      ParseBlock(child);
      node.children.push_back(std::move(child));
    }
  }

  LayoutValue ParseValue() {
    LayoutValue value;
    if (pos_ >= text_.size()) Fail("missing value");
    char c = text_[pos_];
    if (c == '"') {
      value.kind = LayoutValue::Kind::String;
      value.text = QuotedString();
    } else if (c == '[') {
      ++pos_;
      value.kind = LayoutValue::Kind::List;
      for (;;) {
        SkipBlank();
        if (pos_ < text_.size() && text_[pos_] == ']') {
          ++pos_;
          break;
        }
        value.items.push_back(ParseValue());
        SkipBlank();
        if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
        else if (pos_ < text_.size() && text_[pos_] == ']') continue;
        else Fail("expected \",\" or \"]\"");
      }
    } else if (c == '-' || c == '+' || std::isdigit(static_cast<unsigned char>(c))) {
      value.kind = LayoutValue::Kind::Integer;
      std::size_t start = pos_;
      if (c == '-' || c == '+') ++pos_;
      std::size_t digits = pos_;
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      if (pos_ == digits || pos_ - digits > 18) Fail("bad number");
      value.integer = std::stoll(text_.substr(start, pos_ - start));
    } else {
      value.kind = LayoutValue::Kind::Word;
      value.text = Word();
      if (value.text.empty()) Fail("bad value");
    }
    return value;
  }

  std::string QuotedString() {
    ++pos_;  // opening quote
    std::string out;
    for (;;) {
      if (pos_ >= text_.size() || text_[pos_] == '\n') Fail("unterminated string");
      char c = text_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) Fail("unterminated string");
      char e = text_[pos_++];
      if (e == '"' || e == '\\') {
        out += e;
      } else if (e == 'x' && pos_ + 2 <= text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_])) &&
                 std::isxdigit(static_cast<unsigned char>(text_[pos_ + 1]))) {
        out += static_cast<char>(std::stoi(text_.substr(pos_, 2), nullptr, 16));
        pos_ += 2;
      } else {
        Fail("bad escape in string");
      }
    }
  }

  std::string Word() {
    std::size_t start = pos_;
    while (pos_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_' || text_[pos_] == '.')) {
      ++pos_;
    }
    return text_.substr(start, pos_ - start);
  }

  void Expect(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) Fail(std::string("expected \"") + c + "\"");
    ++pos_;
  }

  void SkipSpaces() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r')) ++pos_;
  }

  void SkipBlank() {
    for (;;) {
      while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        continue;
      }
      return;
    }
  }

  int Line() const {
    int line = 1;
    for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) line += text_[i] == '\n';
    return line;
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw PlatformError(LayoutErrorText(layoutName_, Line(), what));
  }

  const std::string& text_;
  const std::string& layoutName_;
  std::size_t pos_ = 0;
};

void SetLayoutName(LayoutNode& node, const std::string& layoutName) {
  node.layout = layoutName;
  for (LayoutNode& child : node.children) SetLayoutName(child, layoutName);
}

}  // namespace

const LayoutValue* LayoutNode::Find(const std::string& property) const {
  for (const auto& p : properties) {
    if (p.first == property) return &p.second;
  }
  return nullptr;
}

const LayoutNode* LayoutNode::Child(const std::string& childName) const {
  for (const LayoutNode& c : children) {
    if (c.name == childName) return &c;
    if (const LayoutNode* deeper = c.Child(childName)) return deeper;
  }
  return nullptr;
}

void LayoutNode::Fail(int atLine, const std::string& what) const {
  throw PlatformError(LayoutErrorText(layout, atLine, name + ": " + what));
}

LayoutNode ParseLayout(const std::string& text, const std::string& layoutName) {
  LayoutNode root = Parser(text, layoutName).ParseDocument();
  SetLayoutName(root, layoutName);
  return root;
}

std::string LayoutErrorText(const std::string& layoutName, int line, const std::string& what) {
  return "Invalid form layout " + (layoutName.empty() ? "" : layoutName + " ") + "(line " + std::to_string(line) +
         "): " + what;
}

std::string LayoutValueText(const LayoutValue& value) {
  switch (value.kind) {
    case LayoutValue::Kind::Integer:
      return std::to_string(value.integer);
    case LayoutValue::Kind::Word:
      return value.text;
    case LayoutValue::Kind::String:
      return "\"" + value.text + "\"";
    case LayoutValue::Kind::List: {
      std::string out = "[";
      for (const LayoutValue& item : value.items) out += (out.size() > 1 ? ", " : "") + LayoutValueText(item);
      return out + "]";
    }
  }
  return "";
}
