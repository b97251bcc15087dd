#include "capture/shared_packing.h"

#include <algorithm>

#include "capture/pixel_pack.h"

namespace {

constexpr std::uintptr_t kPageBytes = 4096;

// The rows are packed in parts of this many, which the grab and its helper take
// in turn as each is free: a helper that comes late leaves more to the grab.
constexpr int kPartRows = 32;

// Faults in every page that begins in the block, until told to stop. The system
// may be copying the screen into the same pages meanwhile, or the grab packing
// into them: an atomic "or" of zero writes the page's first word back as it is
// in one indivisible step, so nothing written by the other is lost. The packing
// stores its words as atomics for this; the system's copying stores words too,
// and on the processor a plain store is what an atomic one of a word is.
void FaultIn(void* block, std::size_t bytes, const std::atomic<bool>& stop) {
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  for (std::uintptr_t page = (begin + kPageBytes - 1) & ~(kPageBytes - 1);
       page < begin + bytes && !stop.load(std::memory_order_relaxed); page += kPageBytes) {
    __atomic_fetch_or(reinterpret_cast<std::uint32_t*>(page), 0u, __ATOMIC_RELAXED);
  }
}

}  // namespace

SharedPacking::SharedPacking(const WaitSystem& system, std::uint32_t* copy, std::uint8_t* image, int width,
                             int height, std::uint32_t rowBytes)
    : copy_(copy), image_(image), width_(width), height_(height), rowBytes_(rowBytes), read_(system), left_(system) {}

void SharedPacking::PackParts() noexcept {
  const int parts = (height_ + kPartRows - 1) / kPartRows;
  for (int part = nextPart_.fetch_add(1); part < parts; part = nextPart_.fetch_add(1)) {
    const int first = part * kPartRows;
    PackRowsTo24Bits(copy_, width_, first, std::min(kPartRows, height_ - first), image_, rowBytes_, height_);
  }
}

void SharedPacking::ReadOver(bool ok) noexcept {
  readOk_ = ok;
  read_.Set();
  if (ok) PackParts();
  int notStarted = kNotStarted;
  if (helper_.compare_exchange_strong(notStarted, kAbandoned, std::memory_order_acq_rel)) return;
  stop_.store(true, std::memory_order_relaxed);
  left_.Wait();
}

void SharedPacking::Help() noexcept {
  int notStarted = kNotStarted;
  if (!helper_.compare_exchange_strong(notStarted, kWorking, std::memory_order_acq_rel)) return;  // too late
  FaultIn(copy_, std::size_t{4} * width_ * height_, stop_);
  FaultIn(image_, std::size_t{rowBytes_} * height_, stop_);
  read_.Wait();
  if (readOk_) PackParts();
  left_.Set();
}
