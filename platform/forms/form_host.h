#pragma once
// What a form and whoever owns it (the application) know of each other. The
// owner hands itself to the form as it loads.

#include <windows.h>

#include <memory>

class FormHost;

// What the owner needs of the forms it holds.
class HostedForm {
 public:
  virtual ~HostedForm() = default;
  // Reads the layout and creates the window, owned by the host's window.
  virtual void Load(FormHost& host) = 0;
  virtual HWND Handle() const = 0;
  virtual void Show() = 0;
  virtual void Close() = 0;
  // Runs before the form is deleted, while all of it still exists.
  virtual void BeforeDestruction() noexcept = 0;
};

// A derived form's destructor has run by the time its base's does, so the part
// of the teardown that needs the whole form runs first, whoever lets go of it.
struct FormDeleter {
  void operator()(HostedForm* form) const noexcept {
    form->BeforeDestruction();
    delete form;
  }
};
using FormOwner = std::unique_ptr<HostedForm, FormDeleter>;

// What a form is given by its owner.
class FormHost {
 public:
  // The window that owns the form's window; never null for a form that loads.
  virtual HWND OwnerWindow() const = 0;
  // Shows the exception being handled. Call only from a catch block.
  virtual void ShowException() noexcept = 0;
  virtual bool IsMainForm(const HostedForm& form) const = 0;
  // Frees the form of that window once the current message has been handled.
  virtual void ReleaseForm(HWND window) = 0;
  // Windows is ending: free the forms and leave at once.
  virtual void EndSession() = 0;
  // Takes a form of its own and loads it. A form that fails to load is freed
  // again and the error goes to the caller.
  virtual void AdoptForm(FormOwner form) = 0;

 protected:
  ~FormHost() = default;
};

// A new form of that class, owned and loaded by the host.
template <typename Form>
Form* CreateHostedForm(FormHost& host) {
  Form* form = new Form();
  host.AdoptForm(FormOwner(form));
  return form;
}
