#pragma once
// How many windows of a class this thread has: a form that failed to load must
// leave none behind.

#include <windows.h>

namespace thread_windows_of_class {

struct ClassCount {
  const char* className;
  int count = 0;
};

inline BOOL CALLBACK CountOfClass(HWND window, LPARAM param) {
  auto* state = reinterpret_cast<ClassCount*>(param);
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (lstrcmpA(name, state->className) == 0) ++state->count;
  return TRUE;
}

}  // namespace thread_windows_of_class

inline int WindowsOfClass(const char* className) {
  thread_windows_of_class::ClassCount state{className};
  EnumThreadWindows(GetCurrentThreadId(), thread_windows_of_class::CountOfClass, reinterpret_cast<LPARAM>(&state));
  return state.count;
}
