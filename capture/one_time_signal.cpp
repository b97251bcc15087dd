#include "capture/one_time_signal.h"

void OneTimeSignal::Set() noexcept {
  if (state_.exchange(kSet, std::memory_order_acq_rel) == kSleeping) wakeUp_->Wake();
}

void OneTimeSignal::Wait() noexcept {
  for (int i = 0; i < system_.yieldsBeforeSleep; ++i) {
    if (state_.load(std::memory_order_acquire) == kSet) return;
    system_.yield();
  }
  if (state_.load(std::memory_order_acquire) == kSet) return;
  try {
    wakeUp_ = system_.makeWakeUp();
  } catch (...) {
    wakeUp_.reset();
  }
  if (wakeUp_) {
    int clear = kClear;
    if (state_.compare_exchange_strong(clear, kSleeping, std::memory_order_acq_rel, std::memory_order_acquire)) {
      wakeUp_->Sleep();
    }
  }
  // Set has been called, or is on its way where the system gave nothing to sleep on.
  while (state_.load(std::memory_order_acquire) != kSet) system_.yield();
}
