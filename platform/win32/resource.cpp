#include "platform/win32/resource.h"

#include <windows.h>

#include "platform/base/error.h"

std::vector<std::uint8_t> LoadResourceBytes(const char* name, const char* type) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC info = FindResourceA(module, name, type);
  HGLOBAL data = info ? LoadResource(module, info) : nullptr;
  const auto* bytes = static_cast<const std::uint8_t*>(data ? LockResource(data) : nullptr);
  if (!bytes) return {};
  return std::vector<std::uint8_t>(bytes, bytes + SizeofResource(module, info));
}

std::string LoadLayoutResource(const std::string& name) {
  const std::vector<std::uint8_t> bytes = LoadResourceBytes(name.c_str(), "LAYOUT");
  if (bytes.empty()) throw PlatformError("Resource " + name + " not found");
  return std::string(bytes.begin(), bytes.end());
}
