#pragma once
// The base of everything a form layout can hold, and the narrow view of its owner
// (the form) that a component needs: the handlers the layout names, ids for its
// child windows, focus, and timers on the owner's window.

#include <windows.h>

#include <functional>
#include <string>

struct LayoutNode;
class TComponent;
class TControl;

using TNotifyEvent = std::function<void(TComponent* sender)>;

class ComponentOwner {
 public:
  // The handler bound under this name; none for an empty name. Throws
  // PlatformError("Method '...' not found") when nothing is bound under it.
  virtual TNotifyEvent NotifyHandler(const std::string& name) const = 0;
  virtual int NextControlId() = 0;
  virtual void SetActiveControl(TControl* control) = 0;
  // GUI-thread timers; StartTimer returns the id to stop it with.
  virtual UINT_PTR StartTimer(unsigned milliseconds, std::function<void()> tick) = 0;
  virtual void StopTimer(UINT_PTR id) = 0;
  virtual HWND Handle() const = 0;

 protected:
  ~ComponentOwner() = default;
};

class TComponent {
 public:
  virtual ~TComponent() = default;
  TComponent() = default;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::string Name;
  int Tag = 0;
  ComponentOwner* Owner = nullptr;

  // Takes the component's own settings from its layout node.
  virtual void ReadLayout(const LayoutNode& node);
};
