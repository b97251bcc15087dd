#include "platform/win32/registry.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/error.h"
#include "platform/win32/handles.h"
#include "tests/win/error_text.h"
#include "tests/win/import_patch.h"

namespace {

const char kScratchRoot[] = "Software\\FotoscattoTest";

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

std::string Dword(std::uint32_t v) {
  return Bytes({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)});
}

// A value as RegQueryValueExA reports it, read past the class under test.
struct RawValue {
  LONG result = ERROR_SUCCESS;
  DWORD type = REG_NONE;
  std::string data;
};

RawValue QueryRaw(HKEY root, const std::string& path, const std::string& name) {
  RawValue value;
  HKEY opened = nullptr;
  value.result = RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &opened);
  if (value.result != ERROR_SUCCESS) return value;
  RegKey key(opened);
  DWORD size = 0;
  value.result = RegQueryValueExA(key.Get(), name.c_str(), nullptr, &value.type, nullptr, &size);
  if (value.result != ERROR_SUCCESS) return value;
  value.data.resize(size);
  value.result = RegQueryValueExA(key.Get(), name.c_str(), nullptr, &value.type,
                                  reinterpret_cast<BYTE*>(value.data.data()), &size);
  value.data.resize(size);
  return value;
}

LONG SetRaw(HKEY root, const std::string& path, const std::string& name, DWORD type,
            const std::string& data) {
  HKEY created = nullptr;
  LONG result =
      RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created, nullptr);
  if (result != ERROR_SUCCESS) return result;
  RegKey key(created);
  return RegSetValueExA(key.Get(), name.c_str(), 0, type,
                        reinterpret_cast<const BYTE*>(data.data()), DWORD(data.size()));
}

bool KeyExists(HKEY root, const std::string& path) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegKey key(opened);
  return true;
}

ACCESS_MASK GrantedAccess(HKEY key) {
  using QueryObject = NTSTATUS(NTAPI*)(HANDLE, OBJECT_INFORMATION_CLASS, PVOID, ULONG, PULONG);
  auto query = reinterpret_cast<QueryObject>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryObject")));
  PUBLIC_OBJECT_BASIC_INFORMATION info{};
  if (!query || query(key, ObjectBasicInformation, &info, sizeof info, nullptr) != 0) return 0;
  return info.GrantedAccess;
}

// Each test works below its own key, HKCU\Software\FotoscattoTest\<suite>.<test>,
// which is gone again afterwards, as is every tree the test adds to cleanUp_.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    name_ = std::string(info->test_suite_name()) + "." + info->name();
    path_ = std::string(kScratchRoot) + "\\" + name_;
    cleanUp_.push_back({HKEY_CURRENT_USER, path_});
    RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
  }

  void TearDown() override {
    for (const auto& [root, path] : cleanUp_) RegDeleteTreeA(root, path.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, kScratchRoot);  // fails while other tests' keys remain
  }

  // The scratch key (or a key below it) as OpenKey takes it from the root.
  std::string FromRoot(const std::string& below = "") const {
    return "\\" + path_ + (below.empty() ? "" : "\\" + below);
  }
  std::string Path(const std::string& below = "") const {
    return path_ + (below.empty() ? "" : "\\" + below);
  }

  std::string name_;
  std::string path_;
  std::vector<std::pair<HKEY, std::string>> cleanUp_;
};

TEST_F(Registry, OpenKeyCreatesOnlyWhenAllowed) {
  ASSERT_EQ(SetRaw(HKEY_CURRENT_USER, Path("Existing"), "", REG_SZ, Bytes({0})), ERROR_SUCCESS);
  struct Case {
    const char* below;
    bool canCreate;
    bool opens;
    bool existsAfter;
  };
  const Case cases[] = {
      {"Missing", false, false, false},
      {"Created", true, true, true},
      {"Existing", false, true, true},
      {"Existing", true, true, true},         // creating an existing key opens it
      {"Deep\\Er\\Still", true, true, true},  // creates every missing level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.below) + (c.canCreate ? ", create" : ", open only"));
    TRegistry reg;
    EXPECT_EQ(reg.OpenKey(FromRoot(c.below), c.canCreate), c.opens);
    EXPECT_EQ(reg.CurrentKey() != nullptr, c.opens);
    EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, Path(c.below)), c.existsAfter);
  }
}

TEST_F(Registry, OpenKeyResolvesPathsFromRootOrOpenKey) {
  struct Open {
    std::string path;  // "$" stands for the scratch key's path from the root
    bool canCreate;
  };
  struct Case {
    const char* label;
    std::vector<Open> opens;
    std::string landsIn;  // below the scratch key, where the last open key is
  };
  const Case cases[] = {
      {"no key open: relative to the root", {{"$\\Plain", true}}, "Plain"},
      {"relative to the open key", {{"\\$", true}, {"Child", true}}, "Child"},
      {"relative twice", {{"\\$", true}, {"A", true}, {"B", true}}, "A\\B"},
      {"backslash: from the root", {{"\\$\\One", true}, {"\\$\\Two", true}}, "Two"},
      {"open only, relative", {{"\\$\\Shared", true}, {"\\$", false}, {"Shared", false}}, "Shared"},
      {"a failed open leaves no key open",
       {{"\\$", true}, {"\\$\\Missing", false}, {"$\\AfterFailure", true}},
       "AfterFailure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
    TRegistry reg;
    for (const Open& open : c.opens) {
      std::string path = open.path;
      if (path.find('$') != std::string::npos) path.replace(path.find('$'), 1, path_);
      reg.OpenKey(path, open.canCreate);
    }
    ASSERT_NE(reg.CurrentKey(), nullptr);
    reg.WriteInteger("Marker", 7);
    EXPECT_EQ(QueryRaw(HKEY_CURRENT_USER, Path(c.landsIn), "Marker").data, Dword(7));
  }
}

TEST_F(Registry, OpenKeyAsksForFullAccess) {
  ASSERT_EQ(SetRaw(HKEY_CURRENT_USER, Path(), "Destinazione", REG_DWORD, Dword(0)), ERROR_SUCCESS);
  for (bool canCreate : {false, true}) {
    SCOPED_TRACE(canCreate ? "create" : "open only");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(FromRoot(), canCreate));
    EXPECT_EQ(GrantedAccess(reg.CurrentKey()), ACCESS_MASK(KEY_ALL_ACCESS));
    // Opened for reading only, this write would be refused.
    reg.WriteInteger("Destinazione", canCreate ? 2 : 3);
    EXPECT_EQ(QueryRaw(HKEY_CURRENT_USER, Path(), "Destinazione").data, Dword(canCreate ? 2 : 3));
  }
}

TEST_F(Registry, OpenKeyAsksForTheAccessSet) {
  ASSERT_EQ(SetRaw(HKEY_CURRENT_USER, Path(), "Destinazione", REG_DWORD, Dword(2)), ERROR_SUCCESS);
  for (bool canCreate : {false, true}) {
    SCOPED_TRACE(canCreate ? "create" : "open only");
    TRegistry reg;
    reg.SetAccess(KEY_READ);
    EXPECT_EQ(reg.Access(), REGSAM(KEY_READ));
    ASSERT_TRUE(reg.OpenKey(FromRoot(), canCreate));
    EXPECT_EQ(GrantedAccess(reg.CurrentKey()), ACCESS_MASK(KEY_READ));
    EXPECT_EQ(reg.ReadInteger("Destinazione"), 2);
    EXPECT_EQ(ErrorText([&] { reg.WriteInteger("Destinazione", 3); }),
              "Failed to set data for 'Destinazione'");
  }
  EXPECT_EQ(QueryRaw(HKEY_CURRENT_USER, Path(), "Destinazione").data, Dword(2));
}

TEST_F(Registry, ValueExistsForEveryType) {
  struct Case {
    const char* name;
    DWORD type;
    std::string data;
  };
  const Case cases[] = {
      {"Destinazione", REG_DWORD, Dword(1)},
      {"Testo", REG_SZ, std::string("1", 2)},
      {"Espandibile", REG_EXPAND_SZ, std::string("%PATH%", 7)},
      {"Binario", REG_BINARY, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
      {"Multi", REG_MULTI_SZ, std::string("a\0b\0", 5)},
      {"Niente", REG_NONE, ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetRaw(HKEY_CURRENT_USER, Path(), c.name, c.type, c.data), ERROR_SUCCESS);
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(FromRoot(), false));
  for (const Case& c : cases) EXPECT_TRUE(reg.ValueExists(c.name)) << c.name;
  EXPECT_FALSE(reg.ValueExists("Assente"));
  EXPECT_FALSE(reg.ValueExists(""));  // a key has no default value until one is set

  ASSERT_EQ(SetRaw(HKEY_CURRENT_USER, Path(), "", REG_SZ, std::string("x", 2)), ERROR_SUCCESS);
  EXPECT_TRUE(reg.ValueExists(""));
}

TEST_F(Registry, ReadIntegerTakesOnlyFourByteDwords) {
  const std::string typeError = "Invalid data type for 'Destinazione'";
  const std::string readError = "Failed to get data for 'Destinazione'";
  struct Case {
    const char* label;
    const char* name;
    DWORD type;
    std::string data;  // the value is missing when type is REG_NONE and data empty
    std::string error;
    std::int32_t value;
  };
  const Case cases[] = {
      {"dword", "Destinazione", REG_DWORD, Dword(2), kNoError, 2},
      {"dword above a byte", "Destinazione", REG_DWORD, Dword(257), kNoError, 257},
      {"negative dword", "Destinazione", REG_DWORD, Dword(0xFFFFFFFE), kNoError, -2},
      {"text \"1\"", "Destinazione", REG_SZ, std::string("1", 2), typeError, 0},
      {"text longer than four bytes", "Destinazione", REG_SZ, std::string("12345678", 9), readError,
       0},
      {"binary of 4 bytes", "Destinazione", REG_BINARY, Dword(1), typeError, 0},
      // Longer than the integer: the read fails before the type is looked at.
      {"binary of 8 bytes", "Destinazione", REG_BINARY, Dword(1) + Dword(0), readError, 0},
      {"qword", "Destinazione", REG_QWORD, Dword(1) + Dword(0), readError, 0},
      {"big-endian dword", "Destinazione", REG_DWORD_BIG_ENDIAN, Dword(1), typeError, 0},
      {"dword of 2 bytes", "Destinazione", REG_DWORD, Bytes({1, 0}), typeError, 0},
      {"empty binary", "Destinazione", REG_BINARY, "", typeError, 0},
      {"missing", "Destinazione", REG_NONE, "", readError, 0},
      {"another name", "Altro", REG_SZ, std::string("1", 2), "Invalid data type for 'Altro'", 0},
      {"missing, another name", "Altro", REG_NONE, "", "Failed to get data for 'Altro'", 0},
      {"default value", "", REG_SZ, std::string("1", 2), "Invalid data type for ''", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
    if (c.type == REG_NONE && c.data.empty()) {
      ASSERT_EQ(SetRaw(HKEY_CURRENT_USER, Path(), "Unrelated", REG_DWORD, Dword(5)), ERROR_SUCCESS);
    } else {
      ASSERT_EQ(SetRaw(HKEY_CURRENT_USER, Path(), c.name, c.type, c.data), ERROR_SUCCESS);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(FromRoot(), false));
    std::int32_t value = 0;
    EXPECT_EQ(ErrorText([&] { value = reg.ReadInteger(c.name); }), c.error);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(Registry, WriteIntegerStoresAFourByteDword) {
  // The first write replaces a text value, as a choice in the options dialog must.
  ASSERT_EQ(SetRaw(HKEY_CURRENT_USER, Path(), "Destinazione", REG_SZ, std::string("1", 2)),
            ERROR_SUCCESS);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(FromRoot(), false));
  const std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
  const std::int32_t highest = std::numeric_limits<std::int32_t>::max();
  for (std::int32_t v : {3, 0, 1, 257, -2, lowest, highest}) {
    SCOPED_TRACE(v);
    reg.WriteInteger("Destinazione", v);
    const RawValue stored = QueryRaw(HKEY_CURRENT_USER, Path(), "Destinazione");
    EXPECT_EQ(stored.result, ERROR_SUCCESS);
    EXPECT_EQ(stored.type, DWORD(REG_DWORD));
    EXPECT_EQ(stored.data, Dword(std::uint32_t(v)));
    EXPECT_EQ(reg.ReadInteger("Destinazione"), v);
  }
}

TEST_F(Registry, WriteIntegerFailureNamesTheValue) {
  {
    TRegistry reg;  // no key open
    EXPECT_EQ(ErrorText([&] { reg.WriteInteger("Destinazione", 1); }),
              "Failed to set data for 'Destinazione'");
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(FromRoot(), true));
  ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str()), ERROR_SUCCESS);
  EXPECT_EQ(ErrorText([&] { reg.WriteInteger("Valore", 3); }), "Failed to set data for 'Valore'");
}

TEST_F(Registry, WithoutAnOpenKeyNothingIsFound) {
  ASSERT_EQ(SetRaw(HKEY_CURRENT_USER, Path(), "Destinazione", REG_DWORD, Dword(1)), ERROR_SUCCESS);
  TRegistry reg;
  ASSERT_FALSE(reg.OpenKey(FromRoot("Missing"), false));
  EXPECT_FALSE(reg.ValueExists("Destinazione"));
  EXPECT_EQ(ErrorText([&] { reg.ReadInteger("Destinazione"); }),
            "Failed to get data for 'Destinazione'");
  EXPECT_EQ(reg.ReadString(""), "");
}

// RegFlushKey calls made through the program's import table, with their results.
std::vector<LONG> g_flushResults;
void* g_realFlushKey = nullptr;

LONG WINAPI RecordingFlushKey(HKEY key) {
  const LONG result = reinterpret_cast<LONG(WINAPI*)(HKEY)>(g_realFlushKey)(key);
  g_flushResults.push_back(result);
  return result;
}

TEST_F(Registry, ClosingFlushesOnlyWithoutLazyWrite) {
  ImportPatch patch("advapi32.dll", "RegFlushKey", reinterpret_cast<void*>(&RecordingFlushKey));
  ASSERT_TRUE(patch.Installed());
  g_realFlushKey = patch.Original();

  enum class Setup { kDefault, kConstructedEager, kSwitchedEager, kSwitchedBack };
  enum class Close { kCloseKey, kDestructor, kOpenAnother, kNewRoot };
  struct Case {
    const char* label;
    Setup setup;
    Close close;
    bool flushes;
  };
  const Case cases[] = {
      {"default, CloseKey", Setup::kDefault, Close::kCloseKey, false},
      {"default, destructor", Setup::kDefault, Close::kDestructor, false},
      {"eager, CloseKey", Setup::kConstructedEager, Close::kCloseKey, true},
      {"eager, destructor", Setup::kConstructedEager, Close::kDestructor, true},
      {"eager, another OpenKey", Setup::kConstructedEager, Close::kOpenAnother, true},
      {"eager, new root", Setup::kConstructedEager, Close::kNewRoot, true},
      {"switched to eager", Setup::kSwitchedEager, Close::kCloseKey, true},
      {"switched back to lazy", Setup::kSwitchedBack, Close::kCloseKey, false},
  };
  std::int32_t written = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    g_flushResults.clear();
    ++written;
    std::vector<LONG> atClose;
    {
      TRegistry reg(c.setup != Setup::kConstructedEager);
      if (c.setup == Setup::kSwitchedEager) reg.SetLazyWrite(false);
      if (c.setup == Setup::kSwitchedBack) {
        reg.SetLazyWrite(false);
        reg.SetLazyWrite(true);
      }
      ASSERT_TRUE(reg.OpenKey(FromRoot(), true));
      reg.WriteInteger("Destinazione", written);
      EXPECT_TRUE(g_flushResults.empty());  // writing alone never flushes
      switch (c.close) {
        case Close::kCloseKey:
          reg.CloseKey();
          break;
        case Close::kDestructor:
          break;
        case Close::kOpenAnother:
          reg.OpenKey(FromRoot("Other"), true);
          break;
        case Close::kNewRoot:
          reg.SetRootKey(HKEY_CLASSES_ROOT);
          break;
      }
      atClose = g_flushResults;
    }
    if (c.close == Close::kDestructor) atClose = g_flushResults;
    // ERROR_SUCCESS: the flush reached the key while its handle was still open.
    EXPECT_EQ(atClose, c.flushes ? std::vector<LONG>{ERROR_SUCCESS} : std::vector<LONG>{});
    EXPECT_EQ(QueryRaw(HKEY_CURRENT_USER, Path(), "Destinazione").data, Dword(written));
  }
}

TEST_F(Registry, ReadStringTakesTextAsStored) {
  struct Case {
    const char* label;
    const char* name;
    DWORD type;
    std::string data;  // the value is missing when type is REG_NONE and data empty
    std::string error;
    std::string text;
  };
  const Case cases[] = {
      {"default value", "", REG_SZ, std::string("browser.exe \"%1\"", 17), kNoError,
       "browser.exe \"%1\""},
      {"named value", "Comando", REG_SZ, std::string("abc", 4), kNoError, "abc"},
      {"cut at an embedded zero", "", REG_SZ, std::string("abc\0def", 8), kNoError, "abc"},
      {"stored without a zero", "", REG_SZ, "abc", kNoError, "abc"},
      {"expandable, not expanded", "", REG_EXPAND_SZ, std::string("%PATH%x", 8), kNoError,
       "%PATH%x"},
      {"empty text", "", REG_SZ, std::string(1, '\0'), kNoError, ""},
      {"long text", "", REG_SZ, std::string(5000, 'x') + '\0', kNoError, std::string(5000, 'x')},
      {"dword", "", REG_DWORD, Dword(1), "Invalid data type for ''", ""},
      {"dword, named", "Comando", REG_DWORD, Dword(1), "Invalid data type for 'Comando'", ""},
      {"binary", "", REG_BINARY, "abc", "Invalid data type for ''", ""},
      {"multi-string", "", REG_MULTI_SZ, std::string("a\0b\0", 5), "Invalid data type for ''", ""},
      {"missing default value", "", REG_NONE, "", kNoError, ""},
      {"missing named value", "Comando", REG_NONE, "", kNoError, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
    if (c.type == REG_NONE && c.data.empty()) {
      ASSERT_EQ(SetRaw(HKEY_CURRENT_USER, Path(), "Unrelated", REG_SZ, std::string("x", 2)),
                ERROR_SUCCESS);
    } else {
      ASSERT_EQ(SetRaw(HKEY_CURRENT_USER, Path(), c.name, c.type, c.data), ERROR_SUCCESS);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(FromRoot(), false));
    std::string text;
    EXPECT_EQ(ErrorText([&] { text = reg.ReadString(c.name); }), c.error);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(Registry, ClassesRootReadsDefaultValues) {
  // Written through HKEY_CLASSES_ROOT itself: Wine 8 does not show the user's
  // Software\Classes there, so the key goes wherever the system puts new classes.
  const std::string classKey = "FotoscattoTest." + name_;
  cleanUp_.push_back({HKEY_CLASSES_ROOT, classKey});
  RegDeleteTreeA(HKEY_CLASSES_ROOT, classKey.c_str());
  ASSERT_EQ(SetRaw(HKEY_CLASSES_ROOT, classKey + "\\shell\\open\\command", "", REG_SZ,
                   std::string("browser.exe %1", 15)),
            ERROR_SUCCESS);
  ASSERT_EQ(SetRaw(HKEY_CLASSES_ROOT, classKey + "\\shell\\open\\ddeexec\\Topic", "Other", REG_SZ,
                   std::string("x", 2)),
            ERROR_SUCCESS);

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(FromRoot(), true));
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  EXPECT_EQ(reg.RootKey(), HKEY_CLASSES_ROOT);
  EXPECT_EQ(reg.CurrentKey(), nullptr);  // the key under the old root is closed

  ASSERT_TRUE(reg.OpenKey("\\" + classKey + "\\shell\\open\\command", false));
  EXPECT_EQ(reg.ReadString(""), "browser.exe %1");
  ASSERT_TRUE(reg.OpenKey("\\" + classKey + "\\shell\\open\\ddeexec\\Topic", false));
  EXPECT_EQ(reg.ReadString(""), "");  // the key has a named value only
  EXPECT_FALSE(reg.OpenKey("\\" + classKey + "\\shell\\open\\ddeexec\\Application", false));
  EXPECT_EQ(reg.ReadString(""), "");
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, classKey + "\\shell\\open\\ddeexec\\Application"));
}

}  // namespace
