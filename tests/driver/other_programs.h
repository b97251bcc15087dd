#pragma once
// Other programs on the same desktop that the program meets: one that holds the
// Print Screen key (e2e/key_holder.cpp, given by FOTOSCATTO_KEY_HOLDER), and the
// shell's balloon over a tray icon as the user reads it.

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

class KeyHolder {
 public:
  // Starts the holder and waits until it has the key (Holds() tells).
  KeyHolder();
  ~KeyHolder();  // releases the key and waits for the holder's end
  KeyHolder(const KeyHolder&) = delete;
  KeyHolder& operator=(const KeyHolder&) = delete;

  bool Holds() const { return holds_; }
  // Set by each press of Print Screen that reached the holder; reset on reading.
  bool WaitForPress(DWORD timeoutMs);
  // Lets go of the key; true once the holder has ended.
  bool Release();
  DWORD ExitCode() const;  // what the holder ended with (STILL_ACTIVE while running)

 private:
  PROCESS_INFORMATION info_ = {};
  HANDLE held_ = nullptr;
  HANDLE release_ = nullptr;
  HANDLE pressed_ = nullptr;
  bool holds_ = false;
};

// The text of the balloon that the shell shows over a tray icon (under Wine a
// visible tooltip window of the desktop process), in UTF-8; "" when none shows.
std::string BalloonText();
// Waits for a balloon, polling: the first one after the desktop process starts can
// take seconds to show. Its text, or "" when none showed in time.
std::string WaitForBalloonText(DWORD timeoutMs = 15000);
// The balloon's window, or null.
HWND FindBalloon();

// Rests the real pointer (through the X server) on the one tray icon, docked in a
// panel or in Wine's own tray window, until the shell shows a tooltip with this
// text (read as UTF-16, so that what the program's code page made of it shows);
// false when none did in time. The pointer leaves the icon afterwards.
bool TrayTipShows(const std::wstring& text, DWORD timeoutMs = 10000);

}  // namespace e2e
