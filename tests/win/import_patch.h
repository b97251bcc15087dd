#pragma once
// Points one entry of the test program's own import table at a replacement, so a
// test can see how the code under test calls a system function. The original is
// put back on destruction.

#include <windows.h>

class ImportPatch {
 public:
  // dll as the program imports it ("advapi32.dll"), the function by its export name.
  ImportPatch(const char* dll, const char* function, void* replacement);
  ~ImportPatch();
  ImportPatch(const ImportPatch&) = delete;
  ImportPatch& operator=(const ImportPatch&) = delete;

  // False when the program does not import the function by name.
  bool Installed() const { return slot_ != nullptr; }
  void* Original() const { return original_; }

 private:
  void** slot_ = nullptr;
  void* original_ = nullptr;
};
