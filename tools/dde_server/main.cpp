// A DDE server for the tests, standing in for a browser that takes its addresses by
// DDE. It registers one service, accepts conversations on one topic (also when a
// client asks for any service or any topic) and logs what it gets; see
// dde_test_server.h for the log and for how to end it.
//
//   fotoscatto-dde-server [--service NAME] [--topic NAME] [--log FILE] [other arguments]
//
// Each option falls back on FOTOSCATTO_DDE_SERVICE, FOTOSCATTO_DDE_TOPIC and
// FOTOSCATTO_DDE_LOG in the environment: a server started by a command line that a
// test does not choose (a registered "service topic") still finds its names. Other
// arguments are only logged, with the whole command line.
#include <windows.h>
#include <ddeml.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/dde_server/dde_test_server.h"

namespace {

DWORD g_instance = 0;
HSZ g_service = nullptr;
HSZ g_topic = nullptr;
std::string g_log;

void Log(const std::string& record) {
  if (!g_log.empty()) ddetest::Append(g_log, record);
}

bool Matches(HSZ asked, HSZ ours) { return !asked || DdeCmpStringHandles(asked, ours) == 0; }

HDDEDATA Handle(UINT type, HSZ hsz1, HSZ hsz2, HDDEDATA data) {
  switch (type) {
    case XTYP_CONNECT:  // hsz1 the topic, hsz2 the service
      return reinterpret_cast<HDDEDATA>(
          static_cast<ULONG_PTR>(DdeCmpStringHandles(hsz1, g_topic) == 0));
    case XTYP_WILDCONNECT: {
      if (!Matches(hsz1, g_topic) || !Matches(hsz2, g_service)) return nullptr;
      HSZPAIR pairs[2] = {{g_service, g_topic}, {nullptr, nullptr}};
      return DdeCreateDataHandle(g_instance, reinterpret_cast<BYTE*>(pairs), sizeof pairs, 0,
                                 nullptr, 0, 0);
    }
    case XTYP_CONNECT_CONFIRM:
      Log(ddetest::ConnectRecord());
      return nullptr;
    case XTYP_EXECUTE: {
      std::string bytes(DdeGetData(data, nullptr, 0, 0), '\0');
      if (!bytes.empty()) {
        DdeGetData(data, reinterpret_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0);
      }
      Log(ddetest::ExecuteRecord(bytes));
      return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(DDE_FACK));
    }
    default:
      return nullptr;
  }
}

HDDEDATA CALLBACK Callback(UINT type, UINT, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR,
                           ULONG_PTR) noexcept {
  try {
    return Handle(type, hsz1, hsz2, data);
  } catch (...) {
    return nullptr;
  }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

std::string Setting(const char* option, const char* variable, const char* fallback) {
  for (int i = 1; i + 1 < __argc; ++i) {
    if (std::strcmp(__argv[i], option) == 0) return __argv[i + 1];
  }
  if (const char* value = std::getenv(variable)) return value;
  return fallback;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const std::string service = Setting("--service", "FOTOSCATTO_DDE_SERVICE", "FotoscattoTest");
  const std::string topic = Setting("--topic", "FOTOSCATTO_DDE_TOPIC", "WWW_OpenURL");
  g_log = Setting("--log", "FOTOSCATTO_DDE_LOG", "");

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  Log(ddetest::StartRecord(GetCurrentProcessId(), startup.dwFlags, startup.wShowWindow,
                           GetCommandLineA()));

  const DWORD flags = APPCLASS_STANDARD | CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS |
                      CBF_FAIL_ADVISES | CBF_FAIL_POKES | CBF_FAIL_REQUESTS;
  if (DdeInitializeA(&g_instance, Callback, flags, 0) != DMLERR_NO_ERROR) return 2;
  g_service = DdeCreateStringHandleA(g_instance, service.c_str(), CP_WINANSI);
  g_topic = DdeCreateStringHandleA(g_instance, topic.c_str(), CP_WINANSI);
  if (!g_service || !g_topic || !DdeNameService(g_instance, g_service, nullptr, DNS_REGISTER)) {
    return 3;
  }

  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = ddetest::kWindowClass;
  RegisterClassA(&windowClass);
  CreateWindowA(ddetest::kWindowClass, service.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                instance, nullptr);

  // Registered before the first GetMessage: whoever started the server and waits
  // until it is idle for input can connect as soon as the wait ends.
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }

  DdeNameService(g_instance, g_service, nullptr, DNS_UNREGISTER);
  DdeFreeStringHandle(g_instance, g_topic);
  DdeFreeStringHandle(g_instance, g_service);
  DdeUninitialize(g_instance);
  Log(ddetest::StopRecord());
  return 0;
}
