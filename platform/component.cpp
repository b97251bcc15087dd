#include "platform/component.h"

#include "platform/layout.h"

void TComponent::ReadLayout(const LayoutNode& node) { Tag = static_cast<int>(node.Integer("Tag", 0)); }

TNotifyEvent TComponent::NotifyHandlerFor(const LayoutNode& node, const std::string& property) const {
  const std::string name = node.Word(property, "");
  return Owner ? Owner->NotifyHandler(name) : nullptr;
}

void ReadComponentLayout(TComponent& component, const LayoutNode& node) {
  component.ReadLayout(node);
  node.CheckAllRead();
}
