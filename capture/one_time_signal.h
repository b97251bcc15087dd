#pragma once
// A signal that one thread gives once and one other thread waits for. A wait
// that is over at once costs the system nothing: the waiter first gives up its
// processor a few times, and only then sleeps on what the system gives it to
// sleep on, which the signalling thread wakes only when someone sleeps. Under
// Wine every system event is a call to the Wine server on each side, and most
// waits of a grab on its helper last a fraction of a millisecond if at all.

#include <atomic>
#include <memory>

// Something a thread sleeps on until another wakes it: a system event.
class WakeUp {
 public:
  virtual ~WakeUp() = default;
  virtual void Sleep() noexcept = 0;  // returns at once when woken already
  virtual void Wake() noexcept = 0;
};

// What a wait needs of the system.
struct WaitSystem {
  void (*yield)();                        // gives up the processor a moment
  std::unique_ptr<WakeUp> (*makeWakeUp)();  // none when the system cannot give one
  int yieldsBeforeSleep;
};

class OneTimeSignal {
 public:
  explicit OneTimeSignal(const WaitSystem& system) : system_(system) {}
  OneTimeSignal(const OneTimeSignal&) = delete;
  OneTimeSignal& operator=(const OneTimeSignal&) = delete;

  // What the signalling thread wrote before Set is seen by the waiter after Wait.
  void Set() noexcept;
  void Wait() noexcept;

 private:
  enum : int { kClear, kSleeping, kSet };
  const WaitSystem system_;
  std::atomic<int> state_{kClear};
  // Made by the waiter before it says it sleeps, and read by the signalling thread
  // only once it has seen that: so it is never touched by both at a time.
  std::unique_ptr<WakeUp> wakeUp_;
};
