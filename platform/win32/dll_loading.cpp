#include "platform/win32/dll_loading.h"

#include <windows.h>
// The delay-load helper's own declarations; it needs windows.h first.
#include <delayimp.h>

#include "platform/base/error.h"

namespace {

char systemFolder[MAX_PATH] = {};
bool searchLimited = false;
// What the last failed delay-load lacked; the stand-in that raises the error reads it.
char missingText[200] = {};

HMODULE ProgramModule() { return GetModuleHandleA(nullptr); }

// The system's own DLLs depend on others of the system; where the system folder
// is not yet the only place searched, the altered search path takes those from
// the DLL's own folder too.
HMODULE LoadFromSystemFolder(const char* name) {
  if (!systemFolder[0]) return nullptr;
  char path[MAX_PATH + 64];
  const int length = lstrlenA(systemFolder);
  const int nameLength = lstrlenA(name);
  if (length + 1 + nameLength >= static_cast<int>(sizeof path)) return nullptr;
  lstrcpyA(path, systemFolder);
  path[length] = '\\';
  lstrcpyA(path + length + 1, name);
  return LoadLibraryExA(path, nullptr, searchLimited ? LOAD_LIBRARY_SEARCH_SYSTEM32 : LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Without dwmapi (before Vista) the desktop is not composed.
HRESULT WINAPI NotComposed(BOOL* enabled) {
  if (enabled) *enabled = FALSE;
  return E_NOTIMPL;
}

struct StandIn {
  const char* dll;
  const char* function;
  FARPROC replacement;
};

const StandIn kStandIns[] = {
    {"dwmapi.dll", "DwmIsCompositionEnabled", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&NotComposed))},
};

// Reached from the call site by the delay-load thunk's jump, as if called there:
// the frames below are the caller's own, and the exception leaves through them to
// the event handler's catch, as any platform error does. The arguments the call
// pushed are left to the unwinding, as for any function that throws.
[[noreturn]] void RaiseMissingFunction() { throw PlatformError(missingText); }

void DescribeFailure(const DelayLoadInfo& info) {
  char function[64];
  if (info.dlp.fImportByName) {
    lstrcpynA(function, info.dlp.szProcName, sizeof function);
  } else {
    wsprintfA(function, "#%lu", static_cast<unsigned long>(info.dlp.dwOrdinal));
  }
  if (info.hmodCur == ProgramModule() || !info.hmodCur) {
    wsprintfA(missingText, "Cannot load %.80s (function %s)", info.szDll, function);
  } else {
    wsprintfA(missingText, "Cannot find function %s in %.80s", function, info.szDll);
  }
}

FARPROC WINAPI NotifyHook(unsigned notification, PDelayLoadInfo info) {
  if (notification != dliNotePreLoadLibrary) return nullptr;
  // Never the helper's own LoadLibrary of the bare name, which would search the
  // program's folder first. A DLL that is not in the system folder stands for
  // the program itself, which exports nothing, so each of its functions comes to
  // the failure hook below.
  if (HMODULE module = LoadFromSystemFolder(info->szDll)) return reinterpret_cast<FARPROC>(module);
  return reinterpret_cast<FARPROC>(ProgramModule());
}

FARPROC WINAPI FailureHook(unsigned notification, PDelayLoadInfo info) {
  if (notification == dliFailLoadLib) return reinterpret_cast<FARPROC>(ProgramModule());
  if (notification != dliFailGetProc) return nullptr;
  if (info->dlp.fImportByName) {
    for (const StandIn& standIn : kStandIns) {
      if (lstrcmpiA(standIn.dll, info->szDll) == 0 && lstrcmpA(standIn.function, info->dlp.szProcName) == 0) {
        return standIn.replacement;
      }
    }
  }
  DescribeFailure(*info);
  return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RaiseMissingFunction));
}

}  // namespace

// The delay-load helper calls these, when set, at each step of binding a function.
extern "C" {
PfnDliHook __pfnDliNotifyHook2 = NotifyHook;
PfnDliHook __pfnDliFailureHook2 = FailureHook;
}

void LimitDllSearchToSystemFolder() noexcept {
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
  searchLimited = setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
  // Takes the current folder out of the search where the call above is missing.
  if (!searchLimited) SetDllDirectoryA("");
  const UINT length = GetSystemDirectoryA(systemFolder, sizeof systemFolder);
  if (length == 0 || length >= sizeof systemFolder) systemFolder[0] = '\0';
}

bool DllSearchLimitedBySystem() noexcept { return searchLimited; }
