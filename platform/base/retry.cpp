#include "platform/base/retry.h"

#include <algorithm>

bool RetryFor(const std::function<bool()>& attempt, std::uint32_t intervalMs, std::uint32_t limitMs,
              RetryClock& clock) {
  const std::uint32_t start = clock.NowMs();
  for (;;) {
    if (attempt()) return true;
    // Unsigned difference: right across the wrap of the millisecond count.
    const std::uint32_t elapsed = clock.NowMs() - start;
    if (elapsed >= limitMs) return false;
    clock.WaitMs(std::min(intervalMs, limitMs - elapsed));
  }
}
