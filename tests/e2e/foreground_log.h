#pragma once
// What another program sees of the foreground: a thread of the test samples every
// millisecond the foreground window and, in the thread that owns it, the active
// and the focus window, and keeps each change with its time. A failed watch prints
// the changes of the seconds around it.

#include <windows.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

class ForegroundLog {
 public:
  ForegroundLog();
  ~ForegroundLog();
  ForegroundLog(const ForegroundLog&) = delete;
  ForegroundLog& operator=(const ForegroundLog&) = delete;

  // Milliseconds since the log started, on the clock of its entries.
  DWORD Now() const { return GetTickCount() - start_; }
  // The changes from `from` to `to` (log times), one line each.
  std::string Between(DWORD from, DWORD to) const;

 private:
  struct Change {
    DWORD at;
    std::string foreground, active, focus;
  };
  void Run();

  const DWORD start_;
  std::vector<Change> changes_;
  mutable std::mutex lock_;
  volatile bool stop_ = false;
  std::thread thread_;
};

}  // namespace e2e
