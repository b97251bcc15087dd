#include "platform/error_box.h"

#include <exception>

namespace {

HWND boxOwner = nullptr;
std::string boxCaption;

}  // namespace

void SetErrorBoxOwner(HWND owner, const std::string& caption) {
  boxOwner = owner;
  boxCaption = caption;
}

void ShowCurrentException() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
  } catch (...) {
    ShowErrorBox("Unknown error");
  }
}

void ShowErrorBox(const std::string& text) noexcept {
  MessageBoxA(boxOwner, text.c_str(), boxCaption.c_str(), MB_OK | MB_ICONSTOP);
}
