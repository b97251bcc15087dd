#pragma once
// The application object: the hidden owner window, the forms it owns, the error
// box's owner and title, and the process's start and end (COM, the end of the
// Windows session). Its message loop is the main thread's (message_loop.h).

#include <windows.h>

#include <string>
#include <vector>

#include "platform/forms/form_host.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/window.h"

class TApplication : public MessageTarget, public FormHost {
 public:
  TApplication();
  ~TApplication() override;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // COM for the main thread (single-threaded apartment) and the hidden window.
  void Initialize();
  void SetTitle(const std::string& title);
  HWND Handle() const { return window_.Get(); }

  bool ShowMainForm = true;

  // Creates a form the application owns; the first one becomes the main form. A
  // form that fails to load is freed again and the error goes to the caller; so
  // does every form created before Initialize, which leaves it no owner window.
  template <typename Form>
  Form* CreateForm() {
    return CreateHostedForm<Form>(*this);
  }
  HostedForm* MainForm() const { return mainForm_; }

  void Run();
  void ProcessMessageOrWait() { MessageLoop().ProcessMessageOrWait(); }
  void ProcessMessages() { MessageLoop().ProcessMessages(); }
  void Terminate() { MessageLoop().Terminate(); }
  bool Terminated() const { return MessageLoop().Terminated(); }


  void DestroyForms();
  bool OwnsForm(const HostedForm* form) const;
  std::size_t FormCount() const;

  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // What the forms are given.
  HWND OwnerWindow() const override { return window_.Get(); }
  // Shows the exception being handled in the error box. Call only from a catch block.
  void ShowException() noexcept override;
  bool IsMainForm(const HostedForm& form) const override { return &form == mainForm_; }
  // Frees the form of that window once the current message has been handled.
  void ReleaseForm(HWND window) override;
  // Windows is ending: free the forms, release COM and leave at once.
  [[noreturn]] void EndSession() override;
  void AdoptForm(FormOwner form) override;

 private:
  // Takes the form out of the list before it is freed, so that nothing it runs
  // while it goes finds it there.
  void FreeForm(std::vector<FormOwner>::iterator form);

  std::string title_;
  TargetWindow window_;
  bool comInitialized_ = false;
  std::vector<FormOwner> forms_;
  HostedForm* mainForm_ = nullptr;
};

TApplication& Application();
