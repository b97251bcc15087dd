// The web link against the real (Wine) registry, DDE and WinExec. A DDE test server
// of our own stands in for the browser; each test writes the "http" registration it
// needs straight into HKEY_CLASSES_ROOT, and the suite puts back what was there.
// The launcher's calls into the system are recorded through the import table.
#include "support/web_link.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <ddeml.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/dde_client.h"
#include "platform/win32/handles.h"
#include "tests/win/error_text.h"
#include "tests/win/import_patch.h"
#include "tools/dde_server/dde_test_server.h"

namespace {

std::string WindowsPath(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

const std::string kServer = WindowsPath(FOTOSCATTO_DDE_SERVER);
// The test bed's own scratch folder when it names one.
std::string ScratchFolder() {
  const char* dir = std::getenv("FOTOSCATTO_SCRATCH");
  const std::string path = WindowsPath(dir ? dir : FOTOSCATTO_SCRATCH_DIR);
  CreateDirectoryA(path.c_str(), nullptr);
  return path;
}

const std::string kScratch = ScratchFolder();
const std::string kRunningLog = kScratch + "\\web-link-running.log";
const std::string kStartedLog = kScratch + "\\web-link-started.log";
const char kService[] = "FotoscattoTest";
const char kTopic[] = "WWW_OpenURL";
const char kUrl[] = "http://www.example.com/fotoscatto/?lang=it";

const char kHttp[] = "http";
const char kCommandKey[] = "http\\shell\\open\\command";
const char kServiceKey[] = "http\\shell\\open\\ddeexec\\Application";
const char kTopicKey[] = "http\\shell\\open\\ddeexec\\Topic";
const char kMacroKey[] = "http\\shell\\open\\ddeexec";
const char kBackup[] = "Software\\FotoscattoTest\\WebLink.Backup";

bool KeyExists(HKEY root, const std::string& path) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegKey key(opened);
  return true;
}

RegKey CreateKey(HKEY root, const std::string& path) {
  HKEY created = nullptr;
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created,
                      nullptr) != ERROR_SUCCESS) {
    return RegKey();
  }
  return RegKey(created);
}

// Copies root\path, with everything below it, to a new key destRoot\destPath.
bool CopyTree(HKEY root, const std::string& path, HKEY destRoot, const std::string& destPath) {
  RegKey dest = CreateKey(destRoot, destPath);
  return dest && RegCopyTreeA(root, path.c_str(), dest.Get()) == ERROR_SUCCESS;
}

// --- What the launcher asks of the system -------------------------------------

struct Calls {
  struct Exec {
    std::string commandLine;
    UINT show;
    UINT result;
  };
  struct Connect {
    std::string service, topic;
    int codePage;
    bool answered;
  };
  struct Transaction {
    DWORD size;
    UINT format, type;
    DWORD timeout;
    std::string data;
  };
  std::vector<Exec> execs;
  std::vector<Connect> connects;
  std::vector<Transaction> transactions;
  int disconnects = 0;
  std::vector<int> stringCodePages;
  std::vector<HSZ> stringsMade, stringsFreed;
  std::vector<std::string> keysOpened;  // every RegOpenKeyExA, in order
  // Keys opened (true) and closed (false), in order: handle values come back.
  std::vector<std::pair<bool, HKEY>> keyEvents;
  int keysHeld = 0;
  bool allFromClassesRoot = true;
  bool allReadOnly = true;
  int keysCreated = 0;
};

Calls g_calls;
void* g_winExec;
void* g_ddeConnect;
void* g_ddeTransaction;
void* g_ddeDisconnect;
void* g_ddeMakeString;
void* g_ddeFreeString;
void* g_regOpen;
void* g_regCreate;
void* g_regClose;

template <typename Function>
Function Real(void* original) {
  return reinterpret_cast<Function>(original);
}

std::string NameOf(DWORD instance, HSZ handle) {
  if (!handle) return "";
  char text[kMaxDdeName + 2] = {};
  DdeQueryStringA(instance, handle, text, sizeof text, CP_WINANSI);
  return text;
}

UINT WINAPI RecordWinExec(LPCSTR commandLine, UINT show) {
  const UINT result = Real<UINT(WINAPI*)(LPCSTR, UINT)>(g_winExec)(commandLine, show);
  g_calls.execs.push_back({commandLine, show, result});
  return result;
}

HCONV WINAPI RecordDdeConnect(DWORD instance, HSZ service, HSZ topic, PCONVCONTEXT context) {
  const HCONV conversation = Real<HCONV(WINAPI*)(DWORD, HSZ, HSZ, PCONVCONTEXT)>(g_ddeConnect)(
      instance, service, topic, context);
  g_calls.connects.push_back({NameOf(instance, service), NameOf(instance, topic),
                              context ? context->iCodePage : -1, conversation != nullptr});
  return conversation;
}

HDDEDATA WINAPI RecordDdeTransaction(LPBYTE data, DWORD size, HCONV conversation, HSZ item,
                                     UINT format, UINT type, DWORD timeout, LPDWORD result) {
  Calls::Transaction t{size, format, type, timeout, ""};
  if (size == static_cast<DWORD>(-1)) {
    const auto handle = reinterpret_cast<HDDEDATA>(data);
    t.data.resize(DdeGetData(handle, nullptr, 0, 0));
    if (!t.data.empty()) {
      DdeGetData(handle, reinterpret_cast<BYTE*>(t.data.data()), DWORD(t.data.size()), 0);
    }
  }
  g_calls.transactions.push_back(t);
  return Real<HDDEDATA(WINAPI*)(LPBYTE, DWORD, HCONV, HSZ, UINT, UINT, DWORD, LPDWORD)>(
      g_ddeTransaction)(data, size, conversation, item, format, type, timeout, result);
}

BOOL WINAPI RecordDdeDisconnect(HCONV conversation) {
  ++g_calls.disconnects;
  return Real<BOOL(WINAPI*)(HCONV)>(g_ddeDisconnect)(conversation);
}

HSZ WINAPI RecordDdeMakeString(DWORD instance, LPCSTR text, int codePage) {
  const HSZ handle =
      Real<HSZ(WINAPI*)(DWORD, LPCSTR, int)>(g_ddeMakeString)(instance, text, codePage);
  g_calls.stringCodePages.push_back(codePage);
  if (handle) g_calls.stringsMade.push_back(handle);
  return handle;
}

BOOL WINAPI RecordDdeFreeString(DWORD instance, HSZ handle) {
  g_calls.stringsFreed.push_back(handle);
  return Real<BOOL(WINAPI*)(DWORD, HSZ)>(g_ddeFreeString)(instance, handle);
}

LONG WINAPI RecordRegOpen(HKEY root, LPCSTR path, DWORD options, REGSAM access, PHKEY key) {
  const LONG result =
      Real<LONG(WINAPI*)(HKEY, LPCSTR, DWORD, REGSAM, PHKEY)>(g_regOpen)(root, path, options,
                                                                         access, key);
  g_calls.keysOpened.push_back(path ? path : "");
  if (root != HKEY_CLASSES_ROOT) g_calls.allFromClassesRoot = false;
  if (access != KEY_READ) g_calls.allReadOnly = false;
  if (result == ERROR_SUCCESS) {
    g_calls.keyEvents.push_back({true, *key});
    ++g_calls.keysHeld;
  }
  return result;
}

LONG WINAPI RecordRegCreate(HKEY root, LPCSTR path, DWORD reserved, LPSTR keyClass, DWORD options,
                            REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY key,
                            LPDWORD disposition) {
  ++g_calls.keysCreated;
  return Real<LONG(WINAPI*)(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY,
                            LPDWORD)>(g_regCreate)(root, path, reserved, keyClass, options, access,
                                                   security, key, disposition);
}

LONG WINAPI RecordRegClose(HKEY key) {
  g_calls.keyEvents.push_back({false, key});
  return Real<LONG(WINAPI*)(HKEY)>(g_regClose)(key);
}

// Records the calls made while it lives; the test's own setup goes unrecorded.
class Recorder {
 public:
  Recorder()
      : winExec_("kernel32.dll", "WinExec", reinterpret_cast<void*>(&RecordWinExec)),
        connect_("user32.dll", "DdeConnect", reinterpret_cast<void*>(&RecordDdeConnect)),
        transaction_("user32.dll", "DdeClientTransaction",
                     reinterpret_cast<void*>(&RecordDdeTransaction)),
        disconnect_("user32.dll", "DdeDisconnect", reinterpret_cast<void*>(&RecordDdeDisconnect)),
        makeString_("user32.dll", "DdeCreateStringHandleA",
                    reinterpret_cast<void*>(&RecordDdeMakeString)),
        freeString_("user32.dll", "DdeFreeStringHandle",
                    reinterpret_cast<void*>(&RecordDdeFreeString)),
        regOpen_("advapi32.dll", "RegOpenKeyExA", reinterpret_cast<void*>(&RecordRegOpen)),
        regCreate_("advapi32.dll", "RegCreateKeyExA", reinterpret_cast<void*>(&RecordRegCreate)),
        regClose_("advapi32.dll", "RegCloseKey", reinterpret_cast<void*>(&RecordRegClose)) {
    g_calls = Calls();
    g_winExec = winExec_.Original();
    g_ddeConnect = connect_.Original();
    g_ddeTransaction = transaction_.Original();
    g_ddeDisconnect = disconnect_.Original();
    g_ddeMakeString = makeString_.Original();
    g_ddeFreeString = freeString_.Original();
    g_regOpen = regOpen_.Original();
    g_regCreate = regCreate_.Original();
    g_regClose = regClose_.Original();
  }

  bool Installed() const {
    return winExec_.Installed() && connect_.Installed() && transaction_.Installed() &&
           disconnect_.Installed() && makeString_.Installed() && freeString_.Installed() &&
           regOpen_.Installed() && regCreate_.Installed() && regClose_.Installed();
  }

 private:
  ImportPatch winExec_, connect_, transaction_, disconnect_, makeString_, freeString_;
  ImportPatch regOpen_, regCreate_, regClose_;
};

// Every key the launcher opened is closed again, none was created, and all of them
// were opened below HKEY_CLASSES_ROOT for reading.
void ExpectRegistryReleased(const Calls& calls) {
  EXPECT_EQ(calls.keysCreated, 0);
  EXPECT_TRUE(calls.allFromClassesRoot);
  EXPECT_TRUE(calls.allReadOnly);
  std::vector<HKEY> open;
  for (const auto& [opened, key] : calls.keyEvents) {
    const auto at = std::find(open.begin(), open.end(), key);
    if (opened) {
      open.push_back(key);
    } else if (at == open.end()) {
      ADD_FAILURE() << "key " << key << " closed but not open";
    } else {
      open.erase(at);
    }
  }
  EXPECT_TRUE(open.empty()) << open.size() << " keys left open";
}

// Every string handle is made in CP_WINANSI and freed once, and every conversation
// that was made is ended.
void ExpectDdeReleased(const Calls& calls) {
  for (int codePage : calls.stringCodePages) EXPECT_EQ(codePage, CP_WINANSI);
  std::vector<HSZ> made = calls.stringsMade, freed = calls.stringsFreed;
  std::sort(made.begin(), made.end());
  std::sort(freed.begin(), freed.end());
  EXPECT_EQ(made, freed);
  const auto answered = std::count_if(calls.connects.begin(), calls.connects.end(),
                                      [](const Calls::Connect& c) { return c.answered; });
  EXPECT_EQ(calls.disconnects, answered);
  for (const Calls::Connect& c : calls.connects) EXPECT_EQ(c.codePage, CP_WINANSI);
}

// --- The registration and the servers -----------------------------------------

struct Value {
  DWORD type;
  std::string data;  // as stored
};
Value Text(const std::string& text) { return {REG_SZ, text + '\0'}; }
const Value kNoDefault{REG_NONE, ""};  // the key exists without a default value

struct Registration {
  std::optional<Value> command = std::nullopt;
  std::optional<Value> service = std::nullopt;
  std::optional<Value> topic = std::nullopt;
  std::optional<Value> macro = std::nullopt;
};

void Register(const Registration& r) {
  const std::pair<const char*, const std::optional<Value>*> keys[] = {
      {kCommandKey, &r.command}, {kMacroKey, &r.macro}, {kServiceKey, &r.service},
      {kTopicKey, &r.topic}};
  for (const auto& [path, value] : keys) {
    if (!*value) continue;
    RegKey key = CreateKey(HKEY_CLASSES_ROOT, path);
    ASSERT_TRUE(key) << path;
    if ((*value)->type == REG_NONE) continue;
    ASSERT_EQ(RegSetValueExA(key.Get(), "", 0, (*value)->type,
                             reinterpret_cast<const BYTE*>((*value)->data.data()),
                             DWORD((*value)->data.size())),
              ERROR_SUCCESS)
        << path;
  }
}

// Starts a test server that logs to kRunningLog and waits until it is idle for
// input, which it is only once its name is registered.
bool StartServer(const std::string& service) {
  std::string commandLine = "\"" + kServer + "\" --service \"" + service + "\" --topic " + kTopic +
                            " --log \"" + kRunningLog + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    return false;
  }
  KernelHandle process(info.hProcess), thread(info.hThread);
  return WaitForInputIdle(info.hProcess, 20000) == 0;
}

bool IsWine() {
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

class WebLink : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A backup that an unfinished run left behind holds the original.
    if (!KeyExists(HKEY_CURRENT_USER, kBackup)) {
      CreateKey(HKEY_CURRENT_USER, kBackup);
      if (KeyExists(HKEY_CLASSES_ROOT, kHttp)) {
        CopyTree(HKEY_CLASSES_ROOT, kHttp, HKEY_CURRENT_USER, std::string(kBackup) + "\\http");
      }
    }
    dde_ = std::make_unique<ProcessDdeInstance>();
  }

  static void TearDownTestSuite() {
    dde_.reset();
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kHttp);
    const std::string saved = std::string(kBackup) + "\\http";
    if (KeyExists(HKEY_CURRENT_USER, saved)) {
      CopyTree(HKEY_CURRENT_USER, saved, HKEY_CLASSES_ROOT, kHttp);
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, kBackup);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\FotoscattoTest");  // fails while others remain
  }

  void SetUp() override {
    ASSERT_NE(ProcessDdeInstance::Id(), DWORD(0));
    ddetest::StopAllServers();
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kHttp);
    DeleteFileA(kRunningLog.c_str());
    DeleteFileA(kStartedLog.c_str());
    // A server the launcher starts takes its names and log from here.
    SetEnvironmentVariableA("FOTOSCATTO_DDE_SERVICE", kService);
    SetEnvironmentVariableA("FOTOSCATTO_DDE_TOPIC", kTopic);
    SetEnvironmentVariableA("FOTOSCATTO_DDE_LOG", kStartedLog.c_str());
  }

  void TearDown() override {
    EXPECT_TRUE(ddetest::StopAllServers());
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kHttp);
    for (const char* name : {"FOTOSCATTO_DDE_SERVICE", "FOTOSCATTO_DDE_TOPIC", "FOTOSCATTO_DDE_LOG"}) {
      SetEnvironmentVariableA(name, nullptr);
    }
  }

  static std::unique_ptr<ProcessDdeInstance> dde_;
};

std::unique_ptr<ProcessDdeInstance> WebLink::dde_;

// Stands for text that depends on the test bed or the case.
std::string Expand(std::string text, const std::string& url) {
  const std::pair<std::string, std::string> tokens[] = {
      {"{server}", "\"" + kServer + "\""},
      {"{path}", kServer},
      {"{scratch}", kScratch},
      {"{url}", url},
      {"{255}", std::string(kMaxDdeName, 'N')},
      {"{256}", std::string(kMaxDdeName + 1, 'N')},
  };
  for (const auto& [token, replacement] : tokens) {
    for (std::size_t at = text.find(token); at != std::string::npos;
         at = text.find(token, at + replacement.size())) {
      text.replace(at, token.size(), replacement);
    }
  }
  return text;
}

std::optional<Value> Expand(const std::optional<Value>& value, const std::string& url) {
  if (!value) return value;
  return Value{value->type, Expand(value->data, url)};
}

std::string Zero(const std::string& text) { return text + '\0'; }

// A registered text as the launcher reads it.
std::string TextOf(const std::optional<Value>& value, const std::string& url) {
  if (!value) return "";
  const std::string data = Expand(value->data, url);
  return data.substr(0, data.find('\0'));
}

// Waits, keeping the test's windows answering, until the file exists.
bool WaitForFile(const std::string& path, DWORD timeoutMs = 20000) {
  const DWORD start = GetTickCount();
  while (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (GetTickCount() - start > timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  return true;
}

std::string ReadFileText(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string text;
  char buffer[512];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
  CloseHandle(file);
  return text;
}

TEST_F(WebLink, ConnectsStartsAndSendsAsRegistered) {
  const Registration full = {Text("{server} \"%1\""), Text(kService), Text(kTopic),
                             Text("\"%1\",,-1,0,,,,")};
  const std::string fullMacro = Zero("\"{url}\",,-1,0,,,,");
  struct Exec {
    std::string commandLine;
    UINT show;
  };
  struct Case {
    const char* label;
    Registration registration;
    std::string running;  // the service of the server running beforehand; "" for none
    std::vector<Exec> execs;
    int connects;
    std::vector<std::string> runningGot;  // executes the running server received
    bool startsServer = false;            // the program started is a test server
    std::vector<std::string> startedGot = {};  // executes the started server received
    std::string url = kUrl;
    std::string startedService = kService;  // the name a started server registers
    bool withoutInstance = false;           // the process has no DDE instance
  };
  const Case cases[] = {
      {"server running: the macro alone, nothing started", full, kService, {}, 1, {fullMacro}},
      // WinExec returns once the started program first waits for a message; this
      // server has registered its name by then, so the one more connect finds it.
      {"server not running: the command minimised without activation, then the macro",
       full, "", {{"{server} \"{url}\"", SW_SHOWMINNOACTIVE}}, 2, {}, true, {fullMacro}},
      {"a service but no command: \"service topic\" runs",
       {std::nullopt, Text("{path}"), Text(kTopic), Text("%1")}, "",
       {{"{path} WWW_OpenURL", SW_SHOWMINNOACTIVE}}, 2, {}, true, {Zero("{url}")}, kUrl, "{path}"},
      {"two placeholders",
       {Text("{server} --a=%1 --b=%1"), Text(kService), Text(kTopic), Text("[%1][%1]")}, "",
       {{"{server} --a={url} --b={url}", SW_SHOWMINNOACTIVE}}, 2, {}, true,
       {Zero("[{url}][{url}]")}},
      {"no placeholder",
       {Text("{server} --home"), Text(kService), Text(kTopic), Text("open home")}, "",
       {{"{server} --home", SW_SHOWMINNOACTIVE}}, 2, {}, true, {Zero("open home")}},
      {"an address holding %1 is put in once per placeholder",
       {Text("{server} %1"), Text(kService), Text(kTopic), Text("%1|%1")}, "",
       {{"{server} {url}", SW_SHOWMINNOACTIVE}}, 2, {}, true, {Zero("{url}|{url}")},
       "http://www.example.com/%1/?q=%1"},
      {"an empty macro: one execute of the zero byte alone",
       {Text("{server}"), Text(kService), Text(kTopic), Text("")}, kService, {}, 1, {Zero("")}},
      {"a macro key without a default value: the zero byte alone",
       {Text("{server}"), Text(kService), Text(kTopic), kNoDefault}, kService, {}, 1, {Zero("")}},
      {"an expandable macro is not expanded",
       {Text("{server}"), Text(kService), Text(kTopic), Value{REG_EXPAND_SZ, Zero("%PATH%|%1")}},
       kService, {}, 1, {Zero("%PATH%|{url}")}},
      {"a macro is cut at its first zero",
       {Text("{server}"), Text(kService), Text(kTopic), Value{REG_SZ, Zero(Zero("go %1") + "more")}},
       kService, {}, 1, {Zero("go {url}")}},
      {"a topic alone: any service with that topic answers",
       {std::nullopt, std::nullopt, Text(kTopic), Text("%1")}, kService, {}, 1, {Zero("{url}")}},
      {"nothing registered: nothing happens", {}, kService, {}, 0, {}},
      {"the command alone: run shown normally, without DDE",
       {Text("{server} \"%1\"")}, kService, {{"{server} \"{url}\"", SW_SHOWNORMAL}}, 0, {}, true},
      {"the command alone, empty: nothing happens", {Text("")}, kService, {}, 0, {}},
      {"a service name at the limit",
       {Text("{server}"), Text("{255}"), Text(kTopic), Text("%1")}, "{255}", {}, 1,
       {Zero("{url}")}},
      {"a service name over the limit: nothing started, nothing sent",
       {Text("{server}"), Text("{256}"), Text(kTopic), Text("%1")}, kService, {}, 0, {}},
      {"a topic over the limit: nothing started, nothing sent",
       {Text("{server}"), Text(kService), Text("{256}"), Text("%1")}, kService, {}, 0, {}},
      {"the started program answers no DDE: one more connect, nothing sent",
       {Text("{server} --service Other"), Text(kService), Text(kTopic), Text("%1")}, "",
       {{"{server} --service Other", SW_SHOWMINNOACTIVE}}, 2, {}, true},
      {"the program cannot be started: no second connect",
       {Text("\"{scratch}\\missing.exe\" %1"), Text(kService), Text(kTopic), Text("%1")}, "",
       {{"\"{scratch}\\missing.exe\" {url}", SW_SHOWMINNOACTIVE}}, 1, {}},
      {"without a DDE instance the command still runs, and nothing is sent", full, "",
       {{"{server} \"{url}\"", SW_SHOWMINNOACTIVE}}, 0, {}, true, {}, kUrl, kService, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    const std::string url = c.url;
    Register({Expand(c.registration.command, url), Expand(c.registration.service, url),
              Expand(c.registration.topic, url), Expand(c.registration.macro, url)});
    SetEnvironmentVariableA("FOTOSCATTO_DDE_SERVICE", Expand(c.startedService, url).c_str());
    if (!c.running.empty()) {
      ASSERT_TRUE(StartServer(Expand(c.running, url)));
    }
    if (c.withoutInstance) dde_.reset();

    Calls calls;
    {
      Recorder recorder;
      ASSERT_TRUE(recorder.Installed());
      EXPECT_EQ(ErrorText([&] { OpenWebLink(url); }), kNoError);
      calls = g_calls;
    }
    if (c.withoutInstance) dde_ = std::make_unique<ProcessDdeInstance>();
    // Each server deals with all that was posted to it before it ends.
    ASSERT_TRUE(ddetest::StopAllServers());

    ASSERT_EQ(calls.execs.size(), c.execs.size());
    for (std::size_t i = 0; i < c.execs.size(); ++i) {
      EXPECT_EQ(calls.execs[i].commandLine, Expand(c.execs[i].commandLine, url));
      EXPECT_EQ(calls.execs[i].show, c.execs[i].show);
      EXPECT_EQ(calls.execs[i].result >= 32, c.startsServer) << calls.execs[i].result;
    }
    EXPECT_EQ(int(calls.connects.size()), c.connects);
    for (const Calls::Connect& connect : calls.connects) {
      EXPECT_EQ(connect.service, TextOf(c.registration.service, url));
      EXPECT_EQ(connect.topic, TextOf(c.registration.topic, url));
    }
    ExpectDdeReleased(calls);
    ExpectRegistryReleased(calls);

    std::vector<std::string> sent;
    for (const Calls::Transaction& t : calls.transactions) {
      EXPECT_EQ(t.type, UINT(XTYP_EXECUTE));
      EXPECT_EQ(t.timeout, DWORD(TIMEOUT_ASYNC));
      EXPECT_EQ(t.size, DWORD(-1));  // a data handle
      sent.push_back(t.data);
    }
    std::vector<std::string> expectedSent;
    for (const std::string& got : c.runningGot) expectedSent.push_back(Expand(got, url));
    for (const std::string& got : c.startedGot) expectedSent.push_back(Expand(got, url));
    EXPECT_EQ(sent, expectedSent);

    const ddetest::Log running = ddetest::Read(kRunningLog);
    EXPECT_EQ(running.exists, !c.running.empty());
    if (running.exists) {
      EXPECT_TRUE(running.wellFormed);
      EXPECT_EQ(running.stops, 1);
      EXPECT_EQ(running.connects, int(c.runningGot.size()));
      std::vector<std::string> expected;
      for (const std::string& got : c.runningGot) expected.push_back(Expand(got, url));
      EXPECT_EQ(running.executes, expected);
    }

    const ddetest::Log started = ddetest::Read(kStartedLog);
    EXPECT_EQ(started.exists, c.startsServer);
    if (started.exists) {
      EXPECT_TRUE(started.wellFormed);
      ASSERT_EQ(started.starts.size(), 1u);
      ASSERT_FALSE(c.execs.empty());
      EXPECT_EQ(started.starts[0].commandLine, Expand(c.execs[0].commandLine, url));
      EXPECT_TRUE(started.starts[0].startupFlags & STARTF_USESHOWWINDOW);
      EXPECT_EQ(started.starts[0].showWindow, c.execs[0].show);
      EXPECT_EQ(started.connects, int(c.startedGot.size()));
      std::vector<std::string> expected;
      for (const std::string& got : c.startedGot) expected.push_back(Expand(got, url));
      EXPECT_EQ(started.executes, expected);
    }
    TearDown();
  }
}

TEST_F(WebLink, ReadsTheFourKeysInOrderOpeningEachWithoutCreatingIt) {
  const std::vector<std::string> order = {kCommandKey, kServiceKey, kTopicKey, kMacroKey};
  for (bool registered : {true, false}) {
    SCOPED_TRACE(registered ? "all four registered" : "nothing registered");
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kHttp);
    if (registered) {
      Register({Text("\"{scratch}\\missing.exe\""), Text("NoSuchService"), Text(kTopic),
                Text("%1")});
    }
    Calls calls;
    {
      Recorder recorder;
      ASSERT_TRUE(recorder.Installed());
      OpenWebLink(kUrl);
      calls = g_calls;
    }
    EXPECT_EQ(calls.keysOpened, order);
    EXPECT_EQ(calls.keysHeld, registered ? 4 : 0);
    ExpectRegistryReleased(calls);
    if (!registered) {
      EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kHttp));
    }
  }
}

TEST_F(WebLink, ADefaultValueThatIsNotTextStopsWithTheRegistrysError) {
  const Registration full = {Text("{server}"), Text(kService), Text(kTopic), Text("%1")};
  const Value dword{REG_DWORD, std::string("\1\0\0\0", 4)};
  struct Case {
    const char* label;
    Registration registration;
    std::size_t keysRead;  // up to the failing one
  };
  const Case cases[] = {
      {"command", {dword, full.service, full.topic, full.macro}, 1},
      {"service", {full.command, dword, full.topic, full.macro}, 2},
      {"topic", {full.command, full.service, dword, full.macro}, 3},
      {"macro", {full.command, full.service, full.topic, dword}, 4},
      {"command, binary", {Value{REG_BINARY, "abc"}, full.service, full.topic, full.macro}, 1},
      {"macro, multi-string",
       {full.command, full.service, full.topic, Value{REG_MULTI_SZ, std::string("a\0b\0", 5)}}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    Register({Expand(c.registration.command, kUrl), c.registration.service, c.registration.topic,
              c.registration.macro});
    ASSERT_TRUE(StartServer(kService));
    Calls calls;
    {
      Recorder recorder;
      ASSERT_TRUE(recorder.Installed());
      EXPECT_EQ(ErrorText([] { OpenWebLink(kUrl); }), "Invalid data type for ''");
      calls = g_calls;
    }
    ASSERT_TRUE(ddetest::StopAllServers());
    EXPECT_EQ(calls.keysOpened.size(), c.keysRead);
    ExpectRegistryReleased(calls);
    EXPECT_TRUE(calls.execs.empty());
    EXPECT_TRUE(calls.connects.empty());
    EXPECT_TRUE(calls.stringsMade.empty());
    const ddetest::Log running = ddetest::Read(kRunningLog);
    EXPECT_EQ(running.connects, 0);
    EXPECT_TRUE(running.executes.empty());
    EXPECT_FALSE(ddetest::Read(kStartedLog).exists);
    TearDown();
  }
}

// Wine registers its own winebrowser for "http", with a command and no DDE. It hands
// the address to the programs named in its Browsers setting; a script of the test's
// own stands in for them and writes down what it was given.
TEST_F(WebLink, WinesOwnRegistrationStartsWinebrowserWithTheAddress) {
  if (!IsWine()) GTEST_SKIP() << "winebrowser is Wine's";
  // The scratch folder is on drive Z:, Wine's view of the Linux root.
  std::string unixDir = kScratch.substr(2);
  std::replace(unixDir.begin(), unixDir.end(), '\\', '/');
  const std::string script = kScratch + "\\web-link-browser.sh";
  const std::string received = kScratch + "\\web-link-browser.txt";
  DeleteFileA(received.c_str());
  {
    const std::string text = "printf '%s' \"$1\" > '" + unixDir + "/web-link-browser.tmp' && mv '" +
                             unixDir + "/web-link-browser.tmp' '" + unixDir +
                             "/web-link-browser.txt'\n";
    DeleteFileA(script.c_str());
    ASSERT_TRUE(ddetest::Append(script, text));
  }
  const char browserKey[] = "Software\\Wine\\WineBrowser";
  const bool hadKey = KeyExists(HKEY_CURRENT_USER, browserKey);
  const std::string savedKey = std::string(kBackup) + "\\WineBrowser";
  if (hadKey) {
    ASSERT_TRUE(CopyTree(HKEY_CURRENT_USER, browserKey, HKEY_CURRENT_USER, savedKey));
  }
  {
    RegKey key = CreateKey(HKEY_CURRENT_USER, browserKey);
    const std::string browsers = "/bin/sh " + unixDir + "/web-link-browser.sh";
    ASSERT_EQ(RegSetValueExA(key.Get(), "Browsers", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(browsers.c_str()),
                             DWORD(browsers.size() + 1)),
              ERROR_SUCCESS);
  }
  Register({Text("\"C:\\windows\\system32\\winebrowser.exe\" \"%1\"")});

  Calls calls;
  {
    Recorder recorder;
    ASSERT_TRUE(recorder.Installed());
    OpenWebLink(kUrl);
    calls = g_calls;
  }
  const bool arrived = WaitForFile(received);

  RegDeleteTreeA(HKEY_CURRENT_USER, browserKey);
  if (hadKey) CopyTree(HKEY_CURRENT_USER, savedKey, HKEY_CURRENT_USER, browserKey);
  RegDeleteTreeA(HKEY_CURRENT_USER, savedKey.c_str());

  ASSERT_EQ(calls.execs.size(), 1u);
  EXPECT_EQ(calls.execs[0].commandLine,
            std::string("\"C:\\windows\\system32\\winebrowser.exe\" \"") + kUrl + "\"");
  EXPECT_EQ(calls.execs[0].show, UINT(SW_SHOWNORMAL));
  EXPECT_GE(calls.execs[0].result, 32u);
  EXPECT_TRUE(calls.connects.empty());
  ASSERT_TRUE(arrived) << "winebrowser ran no browser";
  EXPECT_EQ(ReadFileText(received), kUrl);
}

}  // namespace
