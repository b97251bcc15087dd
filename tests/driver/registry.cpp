#include "tests/driver/registry.h"

#include "support/program_names.h"

namespace e2e {

void StoreDestinationRaw(DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
      ERROR_SUCCESS) {
    RegSetValueExA(key, kDestinationValue, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
  }
}

void StoreDestination(DWORD value) { StoreDestinationRaw(REG_DWORD, &value, sizeof value); }

void DeleteSettingsKey() { RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey); }

bool ReadStoredValue(DWORD& type, std::vector<std::uint8_t>& data) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD size = 0;
  bool ok = RegQueryValueExA(key, kDestinationValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
  if (ok) {
    data.resize(size);
    ok = RegQueryValueExA(key, kDestinationValue, nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
  }
  RegCloseKey(key);
  return ok;
}

}  // namespace e2e
