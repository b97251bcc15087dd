#include "tests/driver/registry.h"

#include <cstring>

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

namespace {

constexpr char kKeyboardKey[] = "Control Panel\\Keyboard";
constexpr char kSnippingValue[] = "PrintScreenKeyForSnippingEnabled";

}  // namespace

void SetSnippingSwitch(long value) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKeyboardKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  if (value < 0) {
    RegDeleteValueA(key, kSnippingValue);
  } else {
    const DWORD data = static_cast<DWORD>(value);
    RegSetValueExA(key, kSnippingValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  }
  RegCloseKey(key);
}

void SetSnippingSwitchAsText(const char* text) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKeyboardKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  RegSetValueExA(key, kSnippingValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                 static_cast<DWORD>(std::strlen(text) + 1));
  RegCloseKey(key);
}

long ReadSnippingSwitch() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKeyboardKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  DWORD type = 0, data = 0, size = sizeof data;
  const bool found = RegQueryValueExA(key, kSnippingValue, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) ==
                         ERROR_SUCCESS &&
                     type == REG_DWORD;
  RegCloseKey(key);
  return found ? static_cast<long>(data) : -1;
}

void SetWineVersion(const char* version) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  if (!version || !*version) {
    RegDeleteValueA(key, "Version");
  } else {
    RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                   static_cast<DWORD>(std::strlen(version) + 1));
  }
  RegCloseKey(key);
}

}  // namespace e2e
