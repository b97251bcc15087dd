#pragma once
// A component's reading of its layout node. Each accessor takes a property for
// the component that uses it and marks it read: a property nobody takes fails the
// load (CheckAllRead), and so does a value of another kind than the accessor's
// or a flag that is not True or False. The node itself stays as parsed.

#include <string>
#include <vector>

#include "platform/forms/layout.h"

class LayoutReader {
 public:
  explicit LayoutReader(const LayoutNode& node);
  LayoutReader(const LayoutReader&) = delete;
  LayoutReader& operator=(const LayoutReader&) = delete;

  const LayoutNode& Node() const { return node_; }

  // Looks without taking.
  const LayoutValue* Find(const std::string& property) const { return node_.Find(property); }
  // Takes the value whatever its kind; null when there is none.
  const LayoutValue* Take(const std::string& property);
  long long Integer(const std::string& property, long long fallback);
  std::string Text(const std::string& property, const std::string& fallback);  // "in quotes"
  std::string Word(const std::string& property, const std::string& fallback);  // a name
  // One of the names, as its index; another name fails.
  std::size_t Choice(const std::string& property, const std::vector<std::string>& names, std::size_t fallback);
  bool Flag(const std::string& property, bool fallback);  // True / False
  std::vector<std::string> Strings(const std::string& property);  // ["a", "b"]
  std::vector<std::string> Words(const std::string& property);    // [a, b]

  // Fails at the first property that no accessor took.
  void CheckAllRead() const;
  // An error at a line of the node, naming the layout and the component.
  [[noreturn]] void Fail(int line, const std::string& what) const { node_.Fail(line, what); }

 private:
  const LayoutNode& node_;
  std::vector<bool> read_;  // one mark per property of the node
};
