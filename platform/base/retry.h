#pragma once
// Trying again for a while: for what another program holds only for a moment,
// such as the clipboard that a clipboard manager opens after every change.

#include <cstdint>
#include <functional>

// The time a retry runs on: the system's in the program, a simulated one in tests.
class RetryClock {
 public:
  virtual ~RetryClock() = default;
  virtual std::uint32_t NowMs() = 0;  // a millisecond count; it may wrap around
  // Blocks for about that long, dispatching nothing: no message of the caller's
  // thread runs meanwhile.
  virtual void WaitMs(std::uint32_t ms) = 0;
};

// Calls attempt until it returns true, waiting intervalMs between calls, for at
// most limitMs after the first call; the last call falls at (or, on a slow clock,
// just past) the limit. True when a call succeeded.
bool RetryFor(const std::function<bool()>& attempt, std::uint32_t intervalMs, std::uint32_t limitMs,
              RetryClock& clock);
