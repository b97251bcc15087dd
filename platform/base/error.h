#pragma once
// The one error type of the platform layer. Its message is the text the user
// sees in the application's error box.

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

class PlatformError : public std::runtime_error {
 public:
  explicit PlatformError(const std::string& message) : std::runtime_error(message) {}
};

// The text of the exception being handled: its message, or "Unknown error". Call
// only from a catch block; the text lasts as long as that block. Allocates nothing.
inline const char* CurrentExceptionText() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

// Replaces the first "%s" of a message pattern, as the platform's error texts use it.
inline std::string FormatMessageText(const std::string& pattern, const std::string& argument) {
  const std::size_t at = pattern.find("%s");
  if (at == std::string::npos) return pattern;
  return pattern.substr(0, at) + argument + pattern.substr(at + 2);
}
