// Loaded into the running program by the soak (CreateRemoteThread on LoadLibraryA)
// to count, from inside, what the program holds. Each export is a thread entry
// whose exit code is the figure.
#include <windows.h>

#include <psapi.h>

namespace {

DWORD processId = 0;

// Windows of this process, top-level and children.
BOOL CALLBACK CountChild(HWND, LPARAM count) {
  ++*reinterpret_cast<DWORD*>(count);
  return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM count) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == processId) {
    ++*reinterpret_cast<DWORD*>(count);
    EnumChildWindows(window, CountChild, count);
  }
  return TRUE;
}

// Handles are an index into the handle table in their low word; the table accepts
// an index alone for a live object of the process.
constexpr DWORD kFirstHandle = 0x20;
constexpr DWORD kGdiHandles = 0x4000;
constexpr DWORD kLastUserHandle = 0xFFEF;

}  // namespace

extern "C" __declspec(dllexport) DWORD WINAPI ProbeGdiObjects(void*) {
  DWORD count = 0;
  for (DWORD index = kFirstHandle; index < kFirstHandle + kGdiHandles; ++index) {
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(index)))) ++count;
  }
  return count;
}

// Windows, menus and icons or cursors: the objects the window manager keeps.
extern "C" __declspec(dllexport) DWORD WINAPI ProbeUserObjects(void*) {
  processId = GetCurrentProcessId();
  DWORD count = 0;
  EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&count));
  for (DWORD index = kFirstHandle; index <= kLastUserHandle; index += 2) {
    const auto handle = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(index));
    if (IsMenu(static_cast<HMENU>(handle))) {
      ++count;
      continue;
    }
    ICONINFO info = {};
    if (GetIconInfo(static_cast<HICON>(handle), &info)) {
      ++count;
      if (info.hbmMask) DeleteObject(info.hbmMask);
      if (info.hbmColor) DeleteObject(info.hbmColor);
    }
  }
  return count;
}

extern "C" __declspec(dllexport) DWORD WINAPI ProbeResidentKb(void*) {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<DWORD>(counters.WorkingSetSize / 1024);
}

extern "C" __declspec(dllexport) DWORD WINAPI ProbePrivateKb(void*) {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<DWORD>(counters.PagefileUsage / 1024);
}
