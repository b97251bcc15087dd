#include "platform/component.h"

#include "platform/layout.h"

void TComponent::ReadLayout(const LayoutNode& node) { Tag = static_cast<int>(node.Integer("Tag", 0)); }

void ReadComponentLayout(TComponent& component, const LayoutNode& node) {
  component.ReadLayout(node);
  node.CheckAllRead();
}
