#pragma once
// The way out of Wine to the Unix side: paths and commands.

#include <windows.h>

#include <string>

namespace e2e {

// Paths: Wine sees the Unix root as drive Z:.
std::string WindowsPath(const std::string& unixPath);
std::string UnixPath(const std::string& windowsPath);

// Runs a Unix command line through /bin/sh and gives its exit code; its output goes
// to a scratch file and, when asked for, to output. -1 when it cannot be run.
int RunUnix(const std::string& command, std::string* output = nullptr, DWORD timeoutMs = 60000);

}  // namespace e2e
