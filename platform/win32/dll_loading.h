#pragma once
// Where the program's DLLs come from: the system folder, never the program's own
// folder or the current one, where anybody may have left a file of the same name.
// The delay-loaded DLLs are loaded by their full path in the system folder; one
// that cannot be loaded, or lacks a function, makes that call raise a
// PlatformError naming both, which the call's event handler hands to the error
// box, and the program goes on.

// The first thing the process does: limits the search of every later load to the
// system folder where the system can (SetDefaultDllDirectories, which Windows 7
// has only with its update KB2533623), and takes the current folder out of it
// elsewhere. Also makes the delay-load hooks of this unit part of the program.
void LimitDllSearchToSystemFolder() noexcept;

// True once LimitDllSearchToSystemFolder got the system to search the system
// folder alone.
bool DllSearchLimitedBySystem() noexcept;
