#pragma once
// What a crash leaves: no icon in the notification area, and a short report in
// %LOCALAPPDATA%\Fotoscatto\crash-YYYYMMDD-HHMMSS.txt (the exception's code, its
// address as module and offset, the program's version and the time). Windows
// then handles the crash as it would have without the program's filter.

#include <windows.h>

#include "shell/tray_icon.h"

// Sets the process's unhandled-exception filter. Everything the filter needs is
// found here, at start-up: at a crash the heap may be what broke.
void InstallCrashReport() noexcept;

// The icon the filter removes: the window and id of the record.
void RemoveTrayIconOnCrash(const TrayIconDataV1& record) noexcept;

// The filter itself, for a test to call with a made-up exception; it writes the
// report and answers EXCEPTION_CONTINUE_SEARCH.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) noexcept;

// The report's folder as found at start-up, without the final backslash.
const char* CrashReportFolder() noexcept;
