#pragma once
// The DDE test server as its tests see it: what it writes to its log, how a test
// reads that back, and how a test ends every running server.
//
// The log (one file per server run, or shared: each record is appended whole): a
// start record with the server's command line and show mode, then one record per
// conversation and per execute, byte for byte, and a stop record.
//
//   start <pid> <startup flags> <show window> <length>\n<command line>\n
//   connect\n
//   execute <length>\n<bytes, the trailing zero included>\n
//   stop\n

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace ddetest {

// The class of the server's hidden window; WM_CLOSE to it ends the server once it
// has dealt with everything posted to it before.
constexpr char kWindowClass[] = "FotoscattoDdeTestServer";

inline std::string StartRecord(DWORD pid, DWORD startupFlags, WORD showWindow,
                               const std::string& commandLine) {
  return "start " + std::to_string(pid) + " " + std::to_string(startupFlags) + " " +
         std::to_string(showWindow) + " " + std::to_string(commandLine.size()) + "\n" +
         commandLine + "\n";
}
inline std::string ConnectRecord() { return "connect\n"; }
inline std::string ExecuteRecord(const std::string& bytes) {
  return "execute " + std::to_string(bytes.size()) + "\n" + bytes + "\n";
}
inline std::string StopRecord() { return "stop\n"; }

struct Start {
  DWORD pid = 0;
  DWORD startupFlags = 0;  // STARTUPINFO::dwFlags as the server got it
  WORD showWindow = 0;     // STARTUPINFO::wShowWindow
  std::string commandLine;
};

struct Log {
  bool exists = false;
  bool wellFormed = true;
  std::vector<Start> starts;
  int connects = 0;
  std::vector<std::string> executes;
  int stops = 0;
};

inline Log Parse(const std::string& text) {
  Log log;
  log.exists = true;
  std::size_t at = 0;
  auto line = [&](std::string& out) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;
    out = text.substr(at, end - at);
    at = end + 1;
    return true;
  };
  auto payload = [&](std::size_t size, std::string& out) {
    if (at + size + 1 > text.size() || text[at + size] != '\n') return false;
    out = text.substr(at, size);
    at += size + 1;
    return true;
  };
  std::string header;
  while (at < text.size()) {
    if (!line(header)) break;
    const std::string kind = header.substr(0, header.find(' '));
    if (kind == "start") {
      Start start;
      unsigned long pid = 0, flags = 0, show = 0, size = 0;
      if (std::sscanf(header.c_str(), "start %lu %lu %lu %lu", &pid, &flags, &show, &size) != 4 ||
          !payload(size, start.commandLine)) {
        break;
      }
      start.pid = pid;
      start.startupFlags = flags;
      start.showWindow = static_cast<WORD>(show);
      log.starts.push_back(start);
    } else if (kind == "execute") {
      std::string bytes;
      if (!payload(std::strtoul(header.c_str() + 8, nullptr, 10), bytes)) break;
      log.executes.push_back(bytes);
    } else if (kind == "connect") {
      ++log.connects;
    } else if (kind == "stop") {
      ++log.stops;
    } else {
      break;
    }
  }
  log.wellFormed = at == text.size();
  return log;
}

inline Log Read(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Log();
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
  CloseHandle(file);
  return Parse(text);
}

inline bool Append(const std::string& path, const std::string& record) {
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written,
                            nullptr) &&
                  written == record.size();
  CloseHandle(file);
  return ok;
}

// Closes every running test server and waits until each has ended, keeping the
// caller's own windows (and its DDE conversations) answering meanwhile. False when
// one did not end within timeoutMs.
inline bool StopAllServers(DWORD timeoutMs = 20000) {
  std::vector<HANDLE> processes;
  for (HWND window = FindWindowExA(nullptr, nullptr, kWindowClass, nullptr); window;
       window = FindWindowExA(nullptr, window, kWindowClass, nullptr)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid)) processes.push_back(process);
    PostMessageA(window, WM_CLOSE, 0, 0);
  }
  bool allEnded = true;
  const DWORD start = GetTickCount();
  for (HANDLE process : processes) {
    for (;;) {
      const DWORD elapsed = GetTickCount() - start;
      const DWORD left = elapsed < timeoutMs ? timeoutMs - elapsed : 0;
      const DWORD result = MsgWaitForMultipleObjects(1, &process, FALSE, left, QS_ALLINPUT);
      if (result == WAIT_OBJECT_0 + 1) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        continue;
      }
      if (result != WAIT_OBJECT_0) allEnded = false;
      break;
    }
    CloseHandle(process);
  }
  return allEnded;
}

}  // namespace ddetest
