#pragma once
// The application object: the hidden owner window, the message loop with its one
// hook, termination, the forms it owns, and the error box.

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

// What the application needs of the forms it owns.
class ApplicationForm {
 public:
  virtual ~ApplicationForm() = default;
  virtual void Load() = 0;  // reads the layout and creates the window
  virtual HWND Handle() const = 0;
  virtual void Show() = 0;
  virtual void Close() = 0;
  // Key preview; true when the form consumed the key.
  virtual bool PreviewKey(MSG& message) = 0;
  // Runs before the form is deleted, while all of it still exists.
  virtual void BeforeDestruction() = 0;
};

class TApplication : public MessageTarget {
 public:
  TApplication() = default;
  ~TApplication() override;

  // COM for the main thread (single-threaded apartment) and the hidden window.
  void Initialize();
  void SetTitle(const std::string& title);
  const std::string& Title() const { return title_; }
  HWND Handle() const { return window_; }

  bool ShowMainForm = true;

  // Sees every message that one of the application's loops takes from the queue,
  // before it is translated and dispatched; setting handled drops it.
  std::function<void(MSG& message, bool& handled)> OnMessage;

  // Called when Windows announces changed regional settings, once the date and time
  // formats have been loaded from the locale again.
  std::function<void()> OnSettingsChange;

  // Creates a form the application owns; the first one becomes the main form. A
  // form that fails to load is freed again and the error goes to the caller.
  template <typename Form>
  Form* CreateForm() {
    auto form = std::make_unique<Form>();
    Form* raw = form.get();
    AdoptForm(std::move(form));
    return raw;
  }
  ApplicationForm* MainForm() const { return mainForm_; }

  void Run();
  void HandleMessage();  // one message, or wait for the next
  void ProcessMessages();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Shows the exception being handled in the error box. Call only from a catch block.
  void HandleException() noexcept;
  void ShowErrorBox(const std::string& text) noexcept;

  // Frees a form once the current message has been handled.
  void Release(ApplicationForm* form);
  void DestroyForms();
  bool OwnsForm(const ApplicationForm* form) const;
  std::size_t FormCount() const;

  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // Windows is ending: free the forms, release COM and leave at once.
  [[noreturn]] void EndSession();

 private:
  void AdoptForm(std::unique_ptr<ApplicationForm> form);
  bool ProcessMessage(MSG& message);
  bool IsFormKey(MSG& message);

  std::string title_;
  HWND window_ = nullptr;
  bool comInitialized_ = false;
  bool terminated_ = false;
  std::vector<std::unique_ptr<ApplicationForm>> forms_;
  ApplicationForm* mainForm_ = nullptr;
};

TApplication& Application();
