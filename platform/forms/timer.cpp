#include "platform/forms/timer.h"

#include "platform/forms/layout_reader.h"

void TTimer::ReadLayout(LayoutReader& node) {
  TComponent::ReadLayout(node);
  Interval = static_cast<unsigned>(node.Integer("Interval", 1000));
  enabled_ = node.Flag("Enabled", true);
  OnTimer = NotifyHandlerFor(node, "OnTimer");
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!Owner || !Owner->Handle()) return;
  if (id_) Owner->StopTimer(id_);
  id_ = 0;
  if (enabled_ && Interval > 0 && OnTimer) id_ = Owner->StartTimer(Interval, [this] { OnTimer(this); });
}

TTimer::~TTimer() {
  if (id_ && Owner) Owner->StopTimer(id_);
}
