#include "platform/forms/layout_reader.h"

namespace {

const char* KindText(LayoutValue::Kind kind) {
  switch (kind) {
    case LayoutValue::Kind::Integer:
      return "a number";
    case LayoutValue::Kind::Word:
      return "a name";
    case LayoutValue::Kind::String:
      return "a text in quotes";
    case LayoutValue::Kind::List:
      return "a list";
  }
  return "a value";
}

const LayoutValue* TakeOfKind(LayoutReader& node, const std::string& property, LayoutValue::Kind kind) {
  const LayoutValue* value = node.Take(property);
  if (value && value->kind != kind) {
    node.Fail(value->line, property + " must be " + KindText(kind) + ", not " + LayoutValueText(*value));
  }
  return value;
}

std::vector<std::string> ListOf(LayoutReader& node, const std::string& property, LayoutValue::Kind kind) {
  std::vector<std::string> out;
  const LayoutValue* value = TakeOfKind(node, property, LayoutValue::Kind::List);
  if (!value) return out;
  for (const LayoutValue& item : value->items) {
    if (item.kind != kind) {
      const char* items = kind == LayoutValue::Kind::Word ? "names" : "texts in quotes";
      node.Fail(value->line, property + " must be a list of " + items + ", not " + LayoutValueText(*value));
    }
    out.push_back(item.text);
  }
  return out;
}

}  // namespace

LayoutReader::LayoutReader(const LayoutNode& node) : node_(node), read_(node.properties.size(), false) {}

const LayoutValue* LayoutReader::Take(const std::string& property) {
  for (std::size_t i = 0; i < node_.properties.size(); ++i) {
    if (node_.properties[i].first == property) {
      read_[i] = true;
      return &node_.properties[i].second;
    }
  }
  return nullptr;
}

long long LayoutReader::Integer(const std::string& property, long long fallback) {
  const LayoutValue* value = TakeOfKind(*this, property, LayoutValue::Kind::Integer);
  return value ? value->integer : fallback;
}

std::string LayoutReader::Text(const std::string& property, const std::string& fallback) {
  const LayoutValue* value = TakeOfKind(*this, property, LayoutValue::Kind::String);
  return value ? value->text : fallback;
}

std::string LayoutReader::Word(const std::string& property, const std::string& fallback) {
  const LayoutValue* value = TakeOfKind(*this, property, LayoutValue::Kind::Word);
  return value ? value->text : fallback;
}

std::size_t LayoutReader::Choice(const std::string& property, const std::vector<std::string>& names,
                                 std::size_t fallback) {
  const LayoutValue* value = TakeOfKind(*this, property, LayoutValue::Kind::Word);
  if (!value) return fallback;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == value->text) return i;
  }
  std::string known;
  for (const std::string& name : names) known += (known.empty() ? "" : ", ") + name;
  node_.Fail(value->line, property + " must be one of " + known + ", not " + value->text);
}

bool LayoutReader::Flag(const std::string& property, bool fallback) {
  const LayoutValue* value = Take(property);
  if (!value) return fallback;
  if (value->kind == LayoutValue::Kind::Word && value->text == "True") return true;
  if (value->kind == LayoutValue::Kind::Word && value->text == "False") return false;
  node_.Fail(value->line, property + " must be True or False, not " + LayoutValueText(*value));
}

std::vector<std::string> LayoutReader::Strings(const std::string& property) {
  return ListOf(*this, property, LayoutValue::Kind::String);
}

std::vector<std::string> LayoutReader::Words(const std::string& property) {
  return ListOf(*this, property, LayoutValue::Kind::Word);
}

void LayoutReader::CheckAllRead() const {
  for (std::size_t i = 0; i < node_.properties.size(); ++i) {
    if (read_[i]) continue;
    const auto& p = node_.properties[i];
    // Accessors take the first of a name; a second one would be dropped.
    if (node_.Find(p.first) != &p.second) node_.Fail(p.second.line, p.first + " is set twice");
    node_.Fail(p.second.line, node_.className + " has no property " + p.first);
  }
}

