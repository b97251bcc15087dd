#include "platform/forms/component_classes.h"

#include <map>

#include "platform/base/error.h"
#include "platform/forms/container.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/image.h"
#include "platform/forms/menu.h"
#include "platform/forms/radio_group.h"
#include "platform/forms/timer.h"

namespace {

std::map<std::string, ComponentFactory>& ComponentClasses() {
  static std::map<std::string, ComponentFactory> classes = {
      {"TButton", [] { return std::make_unique<TButton>(); }},
      {"TLabel", [] { return std::make_unique<TLabel>(); }},
      {"TBevel", [] { return std::make_unique<TBevel>(); }},
      {"TRadioGroup", [] { return std::make_unique<TRadioGroup>(); }},
      {"TTimer", [] { return std::make_unique<TTimer>(); }},
      {"TImage", [] { return std::make_unique<TImage>(); }},
      {"TNotebook", [] { return std::make_unique<TNotebook>(); }},
      {"TPage", [] { return std::make_unique<TPage>(); }},
      {"TPopupMenu", [] { return std::make_unique<TPopupMenu>(); }},
      {"TMenuItem", [] { return std::make_unique<TMenuItem>(); }},
      {"TSavePictureDialog", [] { return std::make_unique<TSavePictureDialog>(); }},
      {"TPrinterSetupDialog", [] { return std::make_unique<TPrinterSetupDialog>(); }},
  };
  return classes;
}

}  // namespace

void RegisterComponentClass(const std::string& className, ComponentFactory factory) {
  ComponentClasses()[className] = std::move(factory);
}

std::unique_ptr<TComponent> CreateComponentOfClass(const std::string& className) {
  auto factory = ComponentClasses().find(className);
  if (factory == ComponentClasses().end()) throw PlatformError("Class " + className + " not found");
  return factory->second();
}
