#include "shell/crash_report.h"

#include <shellapi.h>
#include <shlobj.h>

#include "fotoscatto_version.h"
#include "platform/win32/handles.h"

namespace {

// Filled at start-up; the filter only reads them and writes into its own stack.
char reportFolder[MAX_PATH] = {};
TrayIconDataV1 crashIcon = {};
volatile LONG reporting = 0;

const char* FileNamePart(const char* path) {
  const char* name = path;
  for (const char* c = path; *c; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  return name;
}

void WriteReport(const EXCEPTION_POINTERS* exception) {
  if (!reportFolder[0]) return;
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  CreateDirectoryA(reportFolder, nullptr);
  char path[MAX_PATH + 64];
  wsprintfA(path, "%s\\crash-%04u%02u%02u-%02u%02u%02u.txt", reportFolder, now.wYear, now.wMonth, now.wDay, now.wHour,
            now.wMinute, now.wSecond);

  const EXCEPTION_RECORD* record = exception ? exception->ExceptionRecord : nullptr;
  const DWORD code = record ? record->ExceptionCode : 0;
  const auto address = reinterpret_cast<ULONG_PTR>(record ? record->ExceptionAddress : nullptr);
  char modulePath[MAX_PATH] = "?";
  ULONG_PTR offset = address;
  HMODULE module = nullptr;
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(address), &module) &&
      GetModuleFileNameA(module, modulePath, sizeof modulePath)) {
    offset = address - reinterpret_cast<ULONG_PTR>(module);
  } else {
    lstrcpyA(modulePath, "?");
  }

  char text[768];
  int length = wsprintfA(text,
                         "Fotoscatto %s\r\n"
                         "Time: %04u-%02u-%02u %02u:%02u:%02u\r\n"
                         "Exception code: 0x%08lX\r\n"
                         "Address: %s+0x%lX (0x%08lX)\r\n"
                         "Thread: %lu\r\n",
                         FOTOSCATTO_VERSION_TEXT, now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                         static_cast<unsigned long>(code), FileNamePart(modulePath), static_cast<unsigned long>(offset),
                         static_cast<unsigned long>(address), static_cast<unsigned long>(GetCurrentThreadId()));
  if (code == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
    const ULONG_PTR kind = record->ExceptionInformation[0];
    length += wsprintfA(text + length, "Access: %s of 0x%08lX\r\n",
                        kind == 0 ? "read" : kind == 8 ? "execution" : "write",
                        static_cast<unsigned long>(record->ExceptionInformation[1]));
  }

  FileHandle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  DWORD written = 0;
  WriteFile(file.Get(), text, static_cast<DWORD>(length), &written, nullptr);
}

}  // namespace

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) noexcept {
  // A crash in another thread while the first is being reported: one report.
  if (InterlockedExchange(&reporting, 1) != 0) return EXCEPTION_CONTINUE_SEARCH;
  // The taskbar would keep the icon of a process that is gone until the pointer
  // passes over it.
  if (crashIcon.hWnd) Shell_NotifyIconA(NIM_DELETE, reinterpret_cast<PNOTIFYICONDATAA>(&crashIcon));
  WriteReport(exception);
  InterlockedExchange(&reporting, 0);
  return EXCEPTION_CONTINUE_SEARCH;
}

void InstallCrashReport() noexcept {
  char localAppData[MAX_PATH] = {};
  if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, localAppData)) &&
      lstrlenA(localAppData) + 12 < static_cast<int>(sizeof reportFolder)) {
    wsprintfA(reportFolder, "%s\\Fotoscatto", localAppData);
  }
  SetUnhandledExceptionFilter(ReportCrash);
}

void RemoveTrayIconOnCrash(const TrayIconDataV1& record) noexcept {
  crashIcon = {};
  crashIcon.cbSize = sizeof crashIcon;
  crashIcon.hWnd = record.hWnd;
  crashIcon.uID = record.uID;
}

const char* CrashReportFolder() noexcept { return reportFolder; }
