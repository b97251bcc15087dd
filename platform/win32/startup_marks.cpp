#include "platform/win32/startup_marks.h"

#include <windows.h>

#include <cstdio>

namespace {

struct Mark {
  char what[48];
  LONGLONG at;
};

constexpr int kMaxMarks = 32;
Mark g_marks[kMaxMarks];
int g_count = 0;
bool g_reported = false;

}  // namespace

void StartupMark(const char* subject, const char* step) {
  if (g_reported || g_count == kMaxMarks) return;
  Mark& mark = g_marks[g_count++];
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  mark.at = now.QuadPart;
  std::snprintf(mark.what, sizeof mark.what, "%s%s%s", subject, *step ? " " : "", step);
}

void ReportStartupMarks() {
  if (g_reported) return;
  g_reported = true;
  if (g_count == 0) return;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  for (int i = 0; i < g_count; ++i) {
    const LONGLONG ticks = g_marks[i].at - g_marks[0].at;
    char line[96];
    std::snprintf(line, sizeof line, "Fotoscatto start-up: %s %ld us\n", g_marks[i].what,
                  static_cast<long>(ticks * 1000000 / frequency.QuadPart));
    OutputDebugStringA(line);
  }
}
