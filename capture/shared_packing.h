#pragma once
// A read of the screen into a copy in its own 32-bit format, packed from there
// into a 24-bit image by the grab and one helper thread. Both the copy and the
// image are new memory, thousands of pages at a large screen's size, and the
// system's copying and the packing would stop at each page the first time. So
// the helper, started as the read begins, faults the pages of both in while the
// system reads the screen (under Wine most of the read is spent getting the
// picture from the X server), and then shares the packing with the grab.
//
// The grab's side, in this order: the read, then ReadOver. The helper's: Help,
// on another thread, at any time, or never. Once ReadOver returns the helper no
// longer touches the copy or the image, and never will: a helper that starts
// later does nothing.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "capture/one_time_signal.h"

class SharedPacking {
 public:
  // The copy is width * height pixels, top-down; the image the same size,
  // bottom-up, rowBytes a row as a BMP file stores it.
  SharedPacking(const WaitSystem& system, std::uint32_t* copy, std::uint8_t* image, int width, int height,
                std::uint32_t rowBytes);
  SharedPacking(const SharedPacking&) = delete;
  SharedPacking& operator=(const SharedPacking&) = delete;

  // The grab's side, once the system's read of the screen into the copy is over
  // (ok: it succeeded): packs the whole image with the helper, if the read
  // succeeded, and returns once the helper can no longer touch either picture.
  void ReadOver(bool ok) noexcept;

  // The helper's side.
  void Help() noexcept;

 private:
  void PackParts() noexcept;

  std::uint32_t* const copy_;
  std::uint8_t* const image_;
  const int width_, height_;
  const std::uint32_t rowBytes_;
  bool readOk_ = false;  // written before read_ is set
  OneTimeSignal read_;   // the read is over
  OneTimeSignal left_;   // the helper no longer touches the pictures
  std::atomic<int> nextPart_{0};
  // The grab marks the helper abandoned when it is done before the helper has
  // started, and otherwise waits until the helper has left.
  enum : int { kNotStarted, kWorking, kAbandoned };
  std::atomic<int> helper_{kNotStarted};
  std::atomic<bool> stop_{false};
};
