// The grab's read shared with its helper thread, with threads of the test in
// place of the system's: the helper starts before the read, during it, after it,
// while the grab packs, after the grab is done, or never; the read succeeds or
// fails; the waits sleep at once, never, or have nothing to sleep on. Each time the
// image is exactly what one thread packing alone makes of the screen, and once the
// grab is done the test writes the image as its own: a helper that touched it
// after that would be caught by the thread sanitizer this test also runs under
// (the build's shared_packing_tsan entry).
#include "capture/shared_packing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "capture/one_time_signal.h"
#include "capture/pixel_pack.h"

namespace {

class ConditionWakeUp : public WakeUp {
 public:
  void Sleep() noexcept override {
    std::unique_lock<std::mutex> lock(mutex_);
    woken_.wait(lock, [this] { return awake_; });
  }
  void Wake() noexcept override {
    const std::lock_guard<std::mutex> lock(mutex_);
    awake_ = true;
    woken_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool awake_ = false;
};

std::atomic<int> wakeUpsMade{0};

std::unique_ptr<WakeUp> MakeConditionWakeUp() {
  ++wakeUpsMade;
  return std::make_unique<ConditionWakeUp>();
}
std::unique_ptr<WakeUp> MakeNoWakeUp() { return nullptr; }
void Yield() { std::this_thread::yield(); }

constexpr WaitSystem kSleepAtOnce = {Yield, MakeConditionWakeUp, 0};
constexpr WaitSystem kYieldFirst = {Yield, MakeConditionWakeUp, 64};
constexpr WaitSystem kNothingToSleepOn = {Yield, MakeNoWakeUp, 0};

// Where the helper thread starts. The steps are told with relaxed flags, which
// order nothing: what orders the two threads is the sharing's own business.
enum class Start { kBeforeRead, kDuringRead, kAfterRead, kAfterGrab, kNever };

struct Steps {
  std::atomic<int> reached{0};
  void Reach(int step) { reached.store(step, std::memory_order_relaxed); }
  void AwaitStep(int step) {
    while (reached.load(std::memory_order_relaxed) < step) std::this_thread::yield();
  }
};

// Size in pixels. The pictures are new memory of whole pages, as the system's are.
struct Pictures {
  Pictures(int width, int height)
      : width(width), height(height), rowBytes((3 * width + 3) / 4 * 4),
        copy(static_cast<std::size_t>(width) * height), image(static_cast<std::size_t>(rowBytes) * height, 0xEE) {}
  int width, height;
  std::uint32_t rowBytes;
  std::vector<std::uint32_t> copy;
  std::vector<std::uint8_t> image;
};

std::vector<std::uint32_t> Screen(int width, int height, std::uint32_t seed) {
  std::vector<std::uint32_t> screen(static_cast<std::size_t>(width) * height);
  for (std::uint32_t& p : screen) p = seed = seed * 1103515245u + 12345u;
  return screen;
}

// The system's read of the screen into the copy, a row at a time. The system
// stores whole words, which the processor stores as it would atomic ones; the
// helper's faulting-in meets them on the first word of each page.
void ReadScreen(const std::vector<std::uint32_t>& screen, Pictures& pictures, Steps& steps, std::mt19937& random) {
  for (int row = 0; row < pictures.height; ++row) {
    for (int x = 0; x < pictures.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(row) * pictures.width + x;
      __atomic_store_n(&pictures.copy[at], screen[at], __ATOMIC_RELAXED);
    }
    if (row == pictures.height / 2) steps.Reach(2);
    if (random() % 8 == 0) std::this_thread::yield();
  }
}

// One grab: returns whether the image held what one thread alone packs.
bool Grab(const WaitSystem& waits, Start start, bool readSucceeds, int width, int height, std::mt19937& random) {
  Pictures pictures(width, height);
  const auto screen = Screen(width, height, random());
  Steps steps;
  SharedPacking sharing(waits, pictures.copy.data(), pictures.image.data(), width, height, pictures.rowBytes);
  const int startStep = start == Start::kBeforeRead ? 1 : start == Start::kDuringRead ? 2 : start == Start::kAfterRead ? 3 : 4;
  const int delay = static_cast<int>(random() % 200);
  std::thread helper;
  if (start != Start::kNever) {
    helper = std::thread([&sharing, &steps, startStep, delay] {
      steps.AwaitStep(startStep);
      for (int i = 0; i < delay; ++i) std::this_thread::yield();
      sharing.Help();
    });
  }
  steps.Reach(1);
  if (readSucceeds) ReadScreen(screen, pictures, steps, random);
  steps.Reach(3);
  sharing.ReadOver(readSucceeds);
  // The grab is done: the image is the caller's now, and so is the copy.
  std::vector<std::uint8_t> grabbed = pictures.image;
  std::memset(pictures.image.data(), 0, pictures.image.size());
  std::fill(pictures.copy.begin(), pictures.copy.end(), 0u);
  steps.Reach(4);
  if (helper.joinable()) helper.join();
  if (!readSucceeds) return true;  // nothing was promised of the image
  std::vector<std::uint8_t> expected(grabbed.size(), 0xEE);
  PackRowsTo24Bits(screen.data(), width, 0, height, expected.data(), pictures.rowBytes, height);
  return grabbed == expected;
}

TEST(SharedPacking, TheImageIsWholeAndTheHelperLeavesItAloneOnceTheGrabIsDoneWheneverItStarts) {
  struct Case {
    const char* what;
    const WaitSystem* waits;
    Start start;
    bool readSucceeds;
  } cases[] = {
      {"the helper before the read", &kYieldFirst, Start::kBeforeRead, true},
      {"the helper during the read", &kYieldFirst, Start::kDuringRead, true},
      {"the helper after the read, while the grab packs", &kYieldFirst, Start::kAfterRead, true},
      {"the helper after the grab", &kYieldFirst, Start::kAfterGrab, true},
      {"no helper at all", &kYieldFirst, Start::kNever, true},
      {"waits that sleep at once", &kSleepAtOnce, Start::kBeforeRead, true},
      {"waits that sleep at once, the helper during the read", &kSleepAtOnce, Start::kDuringRead, true},
      {"nothing to sleep on", &kNothingToSleepOn, Start::kBeforeRead, true},
      {"nothing to sleep on, the helper after the read", &kNothingToSleepOn, Start::kAfterRead, true},
      {"a failed read, the helper waiting for it", &kSleepAtOnce, Start::kBeforeRead, false},
      {"a failed read, the helper after it", &kYieldFirst, Start::kAfterRead, false},
  };
  struct Size {
    int width, height;
  } sizes[] = {{640, 97}, {1021, 64}, {3, 300}};
  std::mt19937 random(20270102);
  for (const Case& c : cases) {
    for (const Size& size : sizes) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << size.width << " x " << size.height);
      int wrong = 0;
      for (int grab = 0; grab < 40; ++grab) wrong += !Grab(*c.waits, c.start, c.readSucceeds, size.width, size.height, random);
      EXPECT_EQ(wrong, 0);
    }
  }
}

// A signal given before the wait costs no wake-up; one given to a thread that
// already sleeps wakes it, with what was written before it seen.
TEST(OneTimeSignal, AWaitOverAtOnceMakesNoWakeUpAndASleeperIsWokenWithTheSignallersWrites) {
  {
    OneTimeSignal signal(kSleepAtOnce);
    const int before = wakeUpsMade.load();
    signal.Set();
    signal.Wait();
    EXPECT_EQ(wakeUpsMade.load(), before);
  }
  for (int round = 0; round < 50; ++round) {
    OneTimeSignal signal(kSleepAtOnce);
    int written = 0;
    std::thread signaller([&] {
      for (int i = 0; i < round; ++i) std::this_thread::yield();
      written = round + 1;
      signal.Set();
    });
    signal.Wait();
    EXPECT_EQ(written, round + 1);
    signaller.join();
  }
}

}  // namespace
