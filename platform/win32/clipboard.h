#pragma once
// The system clipboard: open, empty, hand over one handle, close.

#include <windows.h>

#include <cstdint>

#include "platform/base/retry.h"

class TClipboard {
 public:
  // A clipboard manager holds the clipboard open for a few milliseconds after
  // every change; opening is tried again this often, for this long in all.
  static constexpr std::uint32_t kOpenRetryIntervalMs = 10;
  static constexpr std::uint32_t kOpenRetryLimitMs = 500;

  // clock: what the retries wait on; the system's when none is given.
  explicit TClipboard(HWND owner, RetryClock* clock = nullptr) : owner_(owner), clock_(clock) {}

  // Replaces the clipboard's contents with one handle, which the clipboard then
  // owns. Throws "Cannot open clipboard" when another program still holds it open
  // after the retries and "Cannot set clipboard data" when the clipboard refuses
  // the handle; the handle is then left to the caller. While it retries, no
  // message of the calling thread is dispatched.
  void SetAsHandle(UINT format, HANDLE data);

 private:
  HWND owner_;
  RetryClock* clock_;
};
