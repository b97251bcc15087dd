#pragma once
// The component classes a form layout may name.

#include <functional>
#include <memory>
#include <string>

#include "platform/forms/component.h"

using ComponentFactory = std::function<std::unique_ptr<TComponent>()>;

// Lets the program add its own component classes to the platform's.
void RegisterComponentClass(const std::string& className, ComponentFactory factory);

// A new component of the class; throws PlatformError("Class ... not found") for a
// class nobody registered.
std::unique_ptr<TComponent> CreateComponentOfClass(const std::string& className);
