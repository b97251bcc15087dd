#include "platform/component.h"

#include "platform/layout_reader.h"

void TComponent::ReadLayout(LayoutReader& node) { Tag = static_cast<int>(node.Integer("Tag", 0)); }

TNotifyEvent TComponent::NotifyHandlerFor(LayoutReader& node, const std::string& property) const {
  const std::string name = node.Word(property, "");
  return Owner ? Owner->NotifyHandler(name) : nullptr;
}

void ReadComponentLayout(TComponent& component, const LayoutNode& node) {
  LayoutReader reader(node);
  component.ReadLayout(reader);
  reader.CheckAllRead();
}
