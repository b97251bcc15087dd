#pragma once
// A form's owner for tests of a form alone: a hidden window of its own, and a
// record of what the form reported and released, instead of the error box.

#include <windows.h>

#include <exception>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/forms/form_host.h"

class TestFormHost : public FormHost {
 public:
  explicit TestFormHost(bool withWindow = true) {
    if (withWindow) owner_ = CreateWindowExA(0, "STATIC", "TestFormHost", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                             GetModuleHandleA(nullptr), nullptr);
  }
  ~TestFormHost() {
    adopted.clear();
    if (owner_) DestroyWindow(owner_);
  }
  TestFormHost(const TestFormHost&) = delete;
  TestFormHost& operator=(const TestFormHost&) = delete;

  HWND OwnerWindow() const override { return owner_; }
  // As a program's owner window goes at its end: the system destroys the owned
  // windows with it.
  void DestroyOwnerWindow() {
    if (owner_) DestroyWindow(owner_);
    owner_ = nullptr;
  }
  void ShowException() noexcept override { shown.push_back(CurrentExceptionText()); }
  bool IsMainForm(const HostedForm&) const override { return false; }
  void ReleaseForm(HWND window) override { released.push_back(window); }
  void EndSession() override {}
  void AdoptForm(FormOwner form) override {
    adopted.push_back(std::move(form));
    try {
      adopted.back()->Load(*this);
    } catch (...) {
      adopted.pop_back();
      throw;
    }
  }

  std::vector<std::string> shown;
  std::vector<HWND> released;
  std::vector<FormOwner> adopted;

 private:
  HWND owner_ = nullptr;
};
