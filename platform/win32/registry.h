#pragma once
// The registry object: one root, at most one open key, and typed reads and writes
// of its values that fail with the texts the user sees. Opens keys with full access
// unless told otherwise; strings are single-byte in the ANSI code page.

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/win32/handles.h"

class TRegistry {
 public:
  explicit TRegistry(bool lazyWrite = true);
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey() const { return root_; }
  // Closes the open key: a relative path opened afterwards starts at the new root.
  void SetRootKey(HKEY root);

  // Off: closing a key forces its changes to disk first.
  void SetLazyWrite(bool lazyWrite) { lazyWrite_ = lazyWrite; }

  // The rights OpenKey asks for, KEY_ALL_ACCESS at first. A reader of keys that
  // belong to the machine asks for KEY_READ: Windows refuses users more than that.
  REGSAM Access() const { return access_; }
  void SetAccess(REGSAM access) { access_ = access; }

  // A path beginning with "\" starts at the root; any other starts at the open key,
  // or at the root when none is open. Whatever key was open is closed, also when
  // the new one cannot be opened.
  bool OpenKey(const std::string& path, bool canCreate);
  void CloseKey();
  HKEY CurrentKey() const { return current_.Get(); }

  // The name "" is the key's default value throughout.
  bool ValueExists(const std::string& name) const;
  std::int32_t ReadInteger(const std::string& name) const;
  void WriteInteger(const std::string& name, std::int32_t value);
  // A text value as stored, up to its first zero byte; "" when there is no such value.
  std::string ReadString(const std::string& name) const;

 private:
  HKEY root_ = HKEY_CURRENT_USER;
  bool lazyWrite_;
  REGSAM access_ = KEY_ALL_ACCESS;
  RegKey current_;
};
