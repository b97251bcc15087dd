#pragma once
// A top-level window created from a layout resource, with its components and the
// handlers they name bound by name. Its members are defined by concern:
// form_layout.cpp builds it from its layout, form.cpp runs its life (showing,
// the modal loop, closing), form_messages.cpp handles its window's messages
// (commands, dialog keys, timers, painting).

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/forms/component.h"
#include "platform/forms/control_parent.h"
#include "platform/forms/controls.h"
#include "platform/forms/form_host.h"
#include "platform/forms/handler_table.h"
#include "platform/forms/windowless.h"
#include "platform/win32/handles.h"
#include "platform/win32/window.h"

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

// The buttons of the title bar, as bits; the border style decides which can show.
constexpr unsigned biSystemMenu = 1, biMinimize = 2, biMaximize = 4;

constexpr int mrNone = 0;
constexpr int mrCancel = 2;

using TCloseEvent = std::function<void(TComponent* sender, TCloseAction& action)>;
using TKeyEvent = std::function<void(TComponent* sender, WORD& key, TShiftState shift)>;
using TMessageHandler = std::function<LRESULT(WPARAM wParam, LPARAM lParam)>;

class TMenuItem;
class LayoutReader;
struct LayoutNode;

class TForm : public TComponent,
              public MessageTarget,
              public ComponentOwner,
              public ControlParent,
              public HostedForm {
 public:
  explicit TForm(std::string layoutName);
  ~TForm() override;

  // Reads the layout, creates the window (owned by the host's window) and the
  // components, binds the handlers and runs OnCreate. An error in OnCreate goes
  // to the host's error box; the form stays. With no owner window it throws.
  void Load(FormHost& host) override;

  // Runs OnDestroy and frees the components while the whole form still exists;
  // whoever deletes a form calls it first (the destructor of a derived form has
  // already run by the time ~TForm does).
  void BeforeDestruction() noexcept override;

  HWND Handle() const override { return window_.Get(); }
  void Show() override;
  void Hide();
  int ShowModal();
  void Close() override;
  // Frees the form once the current message has been handled.
  void Release();
  bool Visible() const;

  int ModalResult = mrNone;
  int Left = 0, Top = 0;
  int Width() const;   // outer size
  int Height() const;
  int ClientWidth = 0, ClientHeight = 0;
  std::string Caption;
  TBorderStyle BorderStyle = TBorderStyle::bsSizeable;
  unsigned BorderIcons = biSystemMenu | biMinimize | biMaximize;
  TWindowState WindowState = TWindowState::wsNormal;  // how Show shows it
  bool StayOnTop = false;
  bool ScreenCenter = false;
  bool KeyPreview = false;
  // False for a form that only informs: it never takes the activation, so the
  // window the user works in keeps the keyboard. Set before the form is loaded.
  bool TakesActivation = true;
  bool AutoSize = false;  // the client area fits the controls on it
  int BorderWidth = 0;    // a strip in the form's colour around the client area
  COLORREF Color = 0;
  HFONT Font() const { return font_.Get(); }
  // The DPI the form is scaled to: its monitor's when it was created, then each
  // new one the system reports (WM_DPICHANGED).
  int Dpi() const { return dpi_; }

  TNotifyEvent OnCreate, OnShow, OnDestroy;
  TCloseEvent OnClose;
  TKeyEvent OnKeyDown;

  void SetBounds(int left, int top, int width, int height);

  // For components while the layout is read.
  TNotifyEvent NotifyHandler(LayoutReader& node, const std::string& property) const override;
  TMouseEvent MouseHandler(LayoutReader& node, const std::string& property) const override;
  TMouseMoveEvent MouseMoveHandler(LayoutReader& node, const std::string& property) const override;
  int NextControlId() override { return nextControlId_++; }
  void SetActiveControl(TControl* control) override;

  // GUI-thread timers on the form's window, for its components.
  UINT_PTR StartTimer(unsigned milliseconds, std::function<void()> tick) override;
  void StopTimer(UINT_PTR id) override;

  // The form's client area as the parent of the controls that lie on it.
  HWND ParentHandle() const override { return window_.Get(); }
  HFONT ParentFont() const override { return font_.Get(); }
  WindowlessControls& Windowless() override { return windowless_; }

  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  // Keyboard navigation of the form: key preview, then Tab, Enter, Esc and
  // Alt+letter through the system's dialog manager.
  bool TakeKey(MSG& message) override;
  // An exception that left one of the form's handlers goes to its host.
  void OnException() noexcept override;
  void WindowDestroyed() noexcept override;

 protected:
  // Handlers and components that the layout names, registered by the form class.
  void Bind(const std::string& name, TNotifyEvent handler);
  void BindClose(const std::string& name, TCloseEvent handler);
  void BindKey(const std::string& name, TKeyEvent handler);
  void BindMouse(const std::string& name, TMouseEvent handler);
  void BindMouseMove(const std::string& name, TMouseMoveEvent handler);
  // A slot the layout must fill: a component of that name and class, or the form
  // does not load.
  template <typename T>
  void Component(const std::string& name, T** slot) {
    componentSlots_.push_back([this, name, slot] {
      TComponent* found = FindComponent(name);
      if (!found) throw PlatformError("Component '" + name + "' not found in " + Name);
      *slot = dynamic_cast<T*>(found);
      if (!*slot) throw PlatformError("Component '" + name + "' of " + Name + " is of the wrong class");
    });
  }
  // A message handler of the form's own window, run before the platform's.
  void BindMessage(UINT message, TMessageHandler handler) { messageHandlers_[message] = std::move(handler); }

  // The host that loaded the form; only a loaded form has one.
  FormHost& Host() const;

  TComponent* FindComponent(const std::string& name) const;
  const std::vector<std::unique_ptr<TComponent>>& Components() const { return components_; }

 private:
  void ReadFormLayout(LayoutReader& node);
  void CreateComponents(const LayoutNode& node, TComponent* parent, ControlParent* container);
  void CreateControls();
  void CreateControlsOn(ControlParent& parent);
  void CreateFormWindow();
  // The form's own sizes and font at dpi_, from its layout.
  void ScaleForm();
  // Everything scaled again for a new DPI; the window takes the rectangle given,
  // or with none keeps its centre.
  void ChangeDpi(int dpi, const RECT* suggested);
  void RealignControlsOn(ControlParent& parent);
  void FitClientToControls();
  SIZE OuterSize() const;  // from the client size
  void FitWrappedLabels();
  void PaintBorderStrip(HWND window);
  void HideHints();
  void PlaceOnFirstShow();
  void ApplyFocus();
  // The heavy frame of the default button goes to the button Enter presses: the
  // given one, or (null) the focused button, else the default one.
  void SetDefaultFrame(TButton* onto);
  void DoClose(TCloseAction& action);
  TControl* ControlForWindow(HWND window) const;
  TButton* DefaultButton() const;
  TButton* CancelButton() const;
  TMenuItem* MenuItemForId(int id) const;
  LRESULT CommandMessage(WPARAM wParam, LPARAM lParam);
  // OnKeyDown, where KeyPreview is set; true when the handler consumed the key.
  bool PreviewKey(MSG& message);

  std::string layoutName_;
  std::string className_;
  FormHost* host_ = nullptr;
  TargetWindow window_;
  int dpi_ = kLayoutDpi;
  // What the layout gives, in the pixels of a 96-dpi screen.
  int layoutClientWidth_ = 0, layoutClientHeight_ = 0;
  LayoutFont layoutFont_;
  FontHandle font_;
  BrushHandle brush_;
  bool modal_ = false;
  bool destroying_ = false;
  bool shownBefore_ = false;
  int nextControlId_ = 100;
  TControl* activeControl_ = nullptr;
  HWND savedFocus_ = nullptr;
  std::vector<std::unique_ptr<TComponent>> components_;
  WindowlessControls windowless_;
  HandlerTable<TNotifyEvent> notifyHandlers_;
  HandlerTable<TCloseEvent> closeHandlers_;
  HandlerTable<TKeyEvent> keyHandlers_;
  HandlerTable<TMouseEvent> mouseHandlers_;
  HandlerTable<TMouseMoveEvent> mouseMoveHandlers_;
  std::vector<std::function<void()>> componentSlots_;
  std::map<UINT, TMessageHandler> messageHandlers_;
  std::map<UINT_PTR, std::function<void()>> timers_;
  UINT_PTR nextTimerId_ = 1;
};
