#pragma once
// Resources of the program's own module.

#include <cstdint>
#include <string>
#include <vector>

// Bytes of a resource, or empty when there is none.
std::vector<std::uint8_t> LoadResourceBytes(const char* name, const char* type);

// The layout text embedded as resource type "LAYOUT" under this name; throws
// PlatformError when there is none.
std::string LoadLayoutResource(const std::string& name);
