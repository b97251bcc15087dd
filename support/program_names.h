#pragma once
// The names and numbers by which other programs find and talk to the running
// program and its settings: the installer, and the tests that drive the program
// from outside. Plain values without a Windows header, so that the build can read
// the texts out of this file for the installer script (cmake/packaging.cmake).

// Registered with RegisterWindowMessageA; posted to the program's windows, it ends it.
constexpr char kCloseMessageName[] = "Chiudi_Fotoscatto_Dravonel";

// The tray icon's callback message (WM_APP + 1) and the icon's id.
constexpr unsigned int kTrayMessage = 0x8001;
constexpr unsigned int kTrayIconId = 10;

// The one stored setting: a DWORD value under HKEY_CURRENT_USER.
constexpr char kSettingsKey[] = "Software\\Dravonel\\Fotoscatto";
constexpr char kDestinationValue[] = "Destinazione";

// Held by a running installer or uninstaller, so that a second one refuses to start.
constexpr char kSetupMutexName[] = "Fotoscatto_Installazione_Dravonel";
