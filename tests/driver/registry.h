#pragma once
// The program's one stored setting, under HKEY_CURRENT_USER.

#include <windows.h>

#include <cstdint>
#include <vector>

namespace e2e {

void StoreDestination(DWORD value);
void StoreDestinationRaw(DWORD type, const void* data, DWORD size);
void DeleteSettingsKey();
bool ReadStoredValue(DWORD& type, std::vector<std::uint8_t>& data);

}  // namespace e2e
