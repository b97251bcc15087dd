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

// Windows 11's switch that gives the Print Screen key to the Snipping Tool:
// HKCU\Control Panel\Keyboard\PrintScreenKeyForSnippingEnabled; -1 is no value.
void SetSnippingSwitch(long value);
// The switch written as text, a value of the wrong type, which Windows ignores.
void SetSnippingSwitchAsText(const char* text);
long ReadSnippingSwitch();

// The Windows version Wine reports to the programs started after the change
// (HKCU\Software\Wine, Version: "win7", "win10"); "" removes the value, which
// leaves Wine's default.
void SetWineVersion(const char* version);

}  // namespace e2e
