#pragma once
// A timer: it has no window; it ticks on its owner form's window every Interval
// milliseconds while enabled.

#include <windows.h>

#include "platform/forms/component.h"

class TTimer : public TComponent {
 public:
  unsigned Interval = 1000;
  TNotifyEvent OnTimer;
  void ReadLayout(LayoutReader& node) override;
  // Starts on the owner's window when the layout enables it.
  void Loaded() override { SetEnabled(enabled_); }
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  ~TTimer() override;

 private:
  bool enabled_ = true;
  UINT_PTR id_ = 0;
};
