#include "tests/driver/unix_bridge.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/driver/process.h"

namespace e2e {

// Paths: Wine sees the Unix root as drive Z:.
std::string WindowsPath(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string UnixPath(const std::string& windowsPath) {
  std::string path = windowsPath.substr(windowsPath.size() > 1 && windowsPath[1] == ':' ? 2 : 0);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

namespace {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

// Runs a Unix command line through /bin/sh and gives its exit code; its output goes
// to a scratch file. Wine starts Unix programs but cannot wait for them, so the
// shell leaves the exit code in a file of its own when the command is done.
int RunUnix(const std::string& command, std::string* output, DWORD timeoutMs) {
  static int runs = 0;
  const std::string scratch = UnixPath(ScratchDir());
  const std::string out = scratch + "/unix-output.txt";
  const std::string done = scratch + "/unix-done-" + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(++runs);
  std::string line = "/bin/sh -c \"" + command + " >'" + out + "' 2>&1; echo $? >'" + done + ".part'; mv '" + done +
                     ".part' '" + done + "'\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back('\0');
  if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return -1;
  }
  // For a Unix program Wine gives no process handle and leaves a stale value in
  // the thread's; closing that closed whatever handle had the number, once the
  // test's own standard output, and all it printed afterwards was lost.
  if (info.hProcess) {
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
  const std::string doneFile = WindowsPath(done);
  if (!WaitFor([&] { return GetFileAttributesA(doneFile.c_str()) != INVALID_FILE_ATTRIBUTES; }, timeoutMs)) return -1;
  const int code = std::atoi(ReadWholeFile(doneFile).c_str());
  DeleteFileA(doneFile.c_str());
  if (output) *output = ReadWholeFile(WindowsPath(out));
  return code;
}

}  // namespace e2e
