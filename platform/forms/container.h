#pragma once
// Containers: controls that other controls lie on. A notebook holds pages, one
// of them showing at a time, chosen by name; a page holds controls at
// coordinates relative to itself.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/win32/window.h"
#include "platform/forms/windowless.h"

// The window of a container: forwards the commands of its child windows to its
// parent, so that the form sees them, and paints and routes the mouse to the
// windowless controls on it.
class ContainerWindow : public TControl, public ControlParent, public MessageTarget {
 public:
  ~ContainerWindow() override;
  HWND ParentHandle() const override { return window_; }
  HFONT ParentFont() const override { return font_; }
  WindowlessControls& Windowless() override { return windowless_; }
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void WindowDestroyed() noexcept override;
  // The hints of the controls on it, now that they all exist.
  void Loaded() override { windowless_.UpdateHints(); }
  // Takes its parent's font again, as the controls on it do.
  void ScaleTo(int dpi) override;

 protected:
  void CreateContainer(const char* className, ControlParent& parent, bool visible);

 private:
  HFONT font_ = nullptr;
  WindowlessControls windowless_;
  TargetWindow owned_{*this};  // window_ is a view of it
};

class TPage : public ContainerWindow {
 public:
  void ReadLayout(LayoutReader& node) override;
  void CreateHandle(ControlParent& parent) override;
  // A page has no bounds of its own: it covers its notebook.
  void ScaleTo(int dpi) override;
  void CoverNotebook();
};

class TNotebook : public ContainerWindow {
 public:
  std::vector<TPage*> Pages;  // in layout order; a page's Caption is its name

  void ReadLayout(LayoutReader& node) override;
  void CreateHandle(ControlParent& parent) override;
  int PageIndex() const { return pageIndex_; }
  // An index out of range changes nothing.
  void SetPageIndex(int index);
  std::string ActivePage() const;
  // A name no page has changes nothing.
  void SetActivePage(const std::string& name);

 private:
  int pageIndex_ = 0;
};
