#include "platform/win32/registry.h"

#include <cstring>

#include "platform/base/error.h"

namespace {

[[noreturn]] void Fail(const char* pattern, const std::string& name) {
  throw PlatformError(FormatMessageText(pattern, name));
}

// Without an open key every value is missing.
LONG QueryValue(HKEY key, const std::string& name, DWORD* type, BYTE* data, DWORD* size) {
  if (!key) return ERROR_INVALID_HANDLE;
  return RegQueryValueExA(key, name.c_str(), nullptr, type, data, size);
}

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

}  // namespace

TRegistry::TRegistry(bool lazyWrite) : lazyWrite_(lazyWrite) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY root) {
  CloseKey();
  root_ = root;
}

bool TRegistry::OpenKey(const std::string& path, bool canCreate) {
  const bool fromRoot = !path.empty() && path[0] == '\\';
  const std::string subKey = fromRoot ? path.substr(1) : path;
  const HKEY base = (fromRoot || !current_) ? root_ : current_.Get();

  HKEY opened = nullptr;
  LONG result;
  if (canCreate) {
    result = RegCreateKeyExA(base, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             access_, nullptr, &opened, nullptr);
  } else {
    result = RegOpenKeyExA(base, subKey.c_str(), 0, access_, &opened);
  }
  RegKey key(result == ERROR_SUCCESS ? opened : nullptr);
  // Only now: a relative path needed the old key as its base.
  CloseKey();
  current_ = std::move(key);
  return static_cast<bool>(current_);
}

void TRegistry::CloseKey() {
  if (!current_) return;
  if (!lazyWrite_) RegFlushKey(current_.Get());
  current_.Reset();
}

bool TRegistry::ValueExists(const std::string& name) const {
  return QueryValue(current_.Get(), name, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

std::int32_t TRegistry::ReadInteger(const std::string& name) const {
  // Reading first, type second: data longer than four bytes (or no data at all)
  // fails the read before its type is looked at.
  DWORD type = REG_NONE;
  BYTE data[sizeof(std::int32_t)] = {};
  DWORD size = sizeof data;
  if (QueryValue(current_.Get(), name, &type, data, &size) != ERROR_SUCCESS) {
    Fail("Failed to get data for '%s'", name);
  }
  if (type != REG_DWORD || size != sizeof data) Fail("Invalid data type for '%s'", name);
  std::int32_t value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
  BYTE data[sizeof value];
  std::memcpy(data, &value, sizeof value);
  const LONG result =
      current_ ? RegSetValueExA(current_.Get(), name.c_str(), 0, REG_DWORD, data, sizeof data)
               : ERROR_INVALID_HANDLE;
  if (result != ERROR_SUCCESS) Fail("Failed to set data for '%s'", name);
}

std::string TRegistry::ReadString(const std::string& name) const {
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (QueryValue(current_.Get(), name, &type, nullptr, &size) != ERROR_SUCCESS) return "";
  if (!IsText(type)) Fail("Invalid data type for '%s'", name);

  std::string text;
  LONG result = ERROR_MORE_DATA;
  // The value may grow between the two queries; ask again with the new size.
  while (result == ERROR_MORE_DATA) {
    text.resize(size);
    result = QueryValue(current_.Get(), name, &type, reinterpret_cast<BYTE*>(text.data()), &size);
  }
  if (result != ERROR_SUCCESS) Fail("Failed to get data for '%s'", name);
  if (!IsText(type)) Fail("Invalid data type for '%s'", name);
  // Windows hands back what was stored, with or without a closing zero.
  text.resize(size);
  return text.substr(0, text.find('\0'));
}
