#pragma once
// A clock for retry loops whose time moves only when the code under test waits,
// or by what the test says each wait and each step cost: no test waits for real.

#include <cstdint>
#include <vector>

#include "platform/base/retry.h"

class SimulatedClock : public RetryClock {
 public:
  explicit SimulatedClock(std::uint32_t start = 0, std::uint32_t oversleepMs = 0)
      : now_(start), oversleepMs_(oversleepMs) {}
  std::uint32_t NowMs() override { return now_; }
  void WaitMs(std::uint32_t ms) override {
    waits.push_back(ms);
    now_ += ms + oversleepMs_;
  }
  void Spend(std::uint32_t ms) { now_ += ms; }

  std::vector<std::uint32_t> waits;

 private:
  std::uint32_t now_;
  std::uint32_t oversleepMs_;
};
