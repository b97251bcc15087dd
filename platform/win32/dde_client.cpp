#include "platform/win32/dde_client.h"

#include <utility>

namespace {

ProcessDdeInstance* g_owner = nullptr;

// A client only: the library's notifications are of no use to it. Nothing here
// can throw, so nothing unwinds into the library.
HDDEDATA CALLBACK ClientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR,
                                 ULONG_PTR) noexcept {
  return nullptr;
}

}  // namespace

DdeInstance DdeInstance::Initialize() {
  DWORD id = 0;
  if (DdeInitializeA(&id, ClientCallback, APPCLASS_STANDARD | APPCMD_CLIENTONLY, 0) !=
      DMLERR_NO_ERROR) {
    return DdeInstance();
  }
  return DdeInstance(id);
}

ProcessDdeInstance::ProcessDdeInstance() {
  // Only the first: a second one would leave conversations in an instance it ends.
  if (g_owner == nullptr) g_owner = this;
}

ProcessDdeInstance::~ProcessDdeInstance() {
  if (g_owner != this) return;
  g_owner = nullptr;
  instance_.Reset();
}

DWORD ProcessDdeInstance::Id() {
  if (g_owner == nullptr) return 0;
  if (!g_owner->instance_) g_owner->instance_ = DdeInstance::Initialize();
  return g_owner->instance_.Id();
}

DdeString::DdeString(DWORD instance, const std::string& text) : instance_(instance) {
  if (instance_ == 0 || text.empty() || text.size() > kMaxDdeName) return;
  handle_ = DdeCreateStringHandleA(instance_, text.c_str(), CP_WINANSI);
}

DdeString::DdeString(DdeString&& other) noexcept
    : instance_(other.instance_), handle_(std::exchange(other.handle_, nullptr)) {}

DdeString& DdeString::operator=(DdeString&& other) noexcept {
  if (this != &other) {
    Reset();
    instance_ = other.instance_;
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

void DdeString::Reset() {
  if (handle_) DdeFreeStringHandle(instance_, std::exchange(handle_, nullptr));
}

DdeClientConv::DdeClientConv(DWORD instance, const std::string& service, const std::string& topic)
    : instance_(instance),
      service_(instance, service),
      topic_(instance, topic),
      namesValid_(instance != 0 && (service.empty() || service_) && (topic.empty() || topic_)) {}

bool DdeClientConv::Connect() {
  if (!namesValid_) return false;
  conversation_.Reset();
  CONVCONTEXT context = {};
  context.cb = sizeof context;
  context.iCodePage = CP_WINANSI;
  conversation_.Reset(DdeConnect(instance_, service_.Get(), topic_.Get(), &context));
  return Connected();
}

bool DdeClientConv::ExecuteMacroAsync(const std::string& macro) {
  if (!conversation_) return false;
  // The zero byte goes with the text: servers read the macro as a C string.
  const std::string bytes = macro + '\0';
  DdeData data(DdeCreateDataHandle(instance_, reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                   static_cast<DWORD>(bytes.size()), 0, nullptr, CF_TEXT, 0));
  if (!data) return false;
  DWORD transaction = 0;
  // Handed over: the library frees a data handle once it is passed to it.
  return DdeClientTransaction(reinterpret_cast<BYTE*>(data.Detach()), static_cast<DWORD>(-1),
                              conversation_.Get(), nullptr, 0, XTYP_EXECUTE, TIMEOUT_ASYNC,
                              &transaction) != nullptr;
}
