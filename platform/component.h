#pragma once
// The base of everything a form layout can hold.

#include <functional>
#include <string>

struct LayoutNode;
class TForm;

class TComponent {
 public:
  virtual ~TComponent() = default;
  TComponent() = default;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::string Name;
  int Tag = 0;
  TForm* Owner = nullptr;

  // Takes the component's own settings from its layout node.
  virtual void ReadLayout(const LayoutNode& node);
};

using TNotifyEvent = std::function<void(TComponent* sender)>;
