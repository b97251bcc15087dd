#pragma once
// The handlers of one kind that a form binds by name, for the names its layout
// gives: one lookup for every kind, failing where the layout names the handler.

#include <map>
#include <string>
#include <utility>

#include "platform/forms/layout_reader.h"

template <typename Handler>
class HandlerTable {
 public:
  void Bind(const std::string& name, Handler handler) { handlers_[name] = std::move(handler); }

  // The handler that the node names under property; none when it names none. A
  // name bound to nothing fails at the line of the value, naming the layout,
  // the component and the property.
  Handler For(LayoutReader& node, const std::string& property) const {
    const std::string name = node.Word(property, "");
    if (name.empty()) return nullptr;
    auto it = handlers_.find(name);
    if (it == handlers_.end()) {
      node.Fail(node.Find(property)->line, property + " names " + name + ", which " + node.Node().layout +
                                               " does not have");
    }
    return it->second;
  }

 private:
  std::map<std::string, Handler> handlers_;
};
