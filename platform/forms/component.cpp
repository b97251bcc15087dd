#include "platform/forms/component.h"

#include "platform/forms/layout_reader.h"

void TComponent::ReadLayout(LayoutReader& node) { Tag = static_cast<int>(node.Integer("Tag", 0)); }

TNotifyEvent TComponent::NotifyHandlerFor(LayoutReader& node, const std::string& property) const {
  if (Owner) return Owner->NotifyHandler(node, property);
  node.Word(property, "");
  return nullptr;
}

TMouseEvent TComponent::MouseHandlerFor(LayoutReader& node, const std::string& property) const {
  if (Owner) return Owner->MouseHandler(node, property);
  node.Word(property, "");
  return nullptr;
}

TMouseMoveEvent TComponent::MouseMoveHandlerFor(LayoutReader& node, const std::string& property) const {
  if (Owner) return Owner->MouseMoveHandler(node, property);
  node.Word(property, "");
  return nullptr;
}

void ReadComponentLayout(TComponent& component, const LayoutNode& node) {
  LayoutReader reader(node);
  component.ReadLayout(reader);
  reader.CheckAllRead();
}
