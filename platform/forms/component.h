#pragma once
// The base of everything a form layout can hold, and the narrow view of its owner
// (the form) that a component needs: the handlers the layout names, ids for its
// child windows, focus, and timers on the owner's window.

#include <windows.h>

#include <functional>
#include <string>

class LayoutReader;
struct LayoutNode;
class TComponent;
class TControl;

using TNotifyEvent = std::function<void(TComponent* sender)>;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
// The state of the modifier keys and mouse buttons an event reports, as bits.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64;
// Positions are relative to the control's top left corner.
using TMouseEvent = std::function<void(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TComponent* sender, TShiftState shift, int x, int y)>;

class ComponentOwner {
 public:
  // The handler that the node names under property; none when it names none.
  // A name bound to nothing fails the load at the value's line.
  virtual TNotifyEvent NotifyHandler(LayoutReader& node, const std::string& property) const = 0;
  virtual TMouseEvent MouseHandler(LayoutReader& node, const std::string& property) const = 0;
  virtual TMouseMoveEvent MouseMoveHandler(LayoutReader& node, const std::string& property) const = 0;
  virtual int NextControlId() = 0;
  virtual void SetActiveControl(TControl* control) = 0;
  // GUI-thread timers; StartTimer returns the id to stop it with.
  virtual UINT_PTR StartTimer(unsigned milliseconds, std::function<void()> tick) = 0;
  virtual void StopTimer(UINT_PTR id) = 0;
  virtual HWND Handle() const = 0;

 protected:
  ~ComponentOwner() = default;
};

// A component state bit that the program itself never sets; a control that has it
// draws an outline of its bounds instead of its run-time look.
constexpr unsigned csDesigning = 1;

class TComponent {
 public:
  virtual ~TComponent() = default;
  TComponent() = default;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::string Name;
  int Tag = 0;
  ComponentOwner* Owner = nullptr;
  unsigned ComponentState = 0;  // csDesigning

  // Takes the component's own settings from its layout node.
  virtual void ReadLayout(LayoutReader& node);
  // Runs once every component of the form exists and every control has its
  // window: what a component can finish only then.
  virtual void Loaded() {}

 protected:
  // The owner's handler that the node names under property; none without an
  // owner, though the name is taken all the same.
  TNotifyEvent NotifyHandlerFor(LayoutReader& node, const std::string& property) const;
  TMouseEvent MouseHandlerFor(LayoutReader& node, const std::string& property) const;
  TMouseMoveEvent MouseMoveHandlerFor(LayoutReader& node, const std::string& property) const;
};

// Reads the component's settings; a property of the node that the component does
// not use fails, naming the layout, the component and the property.
void ReadComponentLayout(TComponent& component, const LayoutNode& node);
