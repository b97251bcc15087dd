#pragma once
// The text of the PlatformError an action throws, for tables of expected errors.

#include <string>

#include "platform/base/error.h"

inline constexpr char kNoError[] = "<no error>";

template <typename Action>
std::string ErrorText(Action&& action) {
  try {
    action();
  } catch (const PlatformError& e) {
    return e.what();
  }
  return kNoError;
}
