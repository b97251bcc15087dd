#pragma once
// Properties a layout may state although the platform knows only one value for
// them: the one value is accepted and changes nothing, any other fails the load.
// They are listed, with the reason, in fixed_properties.cpp.

#include <string>

class LayoutReader;

// Takes the node's fixed properties of that class (TForm, TControl, TLabel, ...).
void ReadFixedProperties(LayoutReader& node, const std::string& className);
