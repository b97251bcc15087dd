#include "support/web_link.h"

#include <windows.h>

#include "platform/win32/dde_client.h"
#include "platform/win32/registry.h"
#include "support/percent_one.h"

namespace {

// The default value of a key under the registry's root, or "" when the key
// cannot be opened. The key is never created.
std::string ReadDefaultText(TRegistry& registry, const std::string& path) {
  if (!registry.OpenKey(path, false)) return "";
  return registry.ReadString("");
}

}  // namespace

void OpenWebLink(const std::string& url) {
  TRegistry registry;
  registry.SetRootKey(HKEY_CLASSES_ROOT);
  // Reading is all it needs; most of the classes root belongs to the machine.
  registry.SetAccess(KEY_READ);
  const std::string commandLine =
      ReplacePercentOne(ReadDefaultText(registry, "\\http\\shell\\open\\command"), url);
  const std::string service = ReadDefaultText(registry, "\\http\\shell\\open\\ddeexec\\Application");
  const std::string topic = ReadDefaultText(registry, "\\http\\shell\\open\\ddeexec\\Topic");
  const std::string macro =
      ReplacePercentOne(ReadDefaultText(registry, "\\http\\shell\\open\\ddeexec"), url);
  // Released before the conversation, which may wait for a browser to start.
  registry.CloseKey();
  StartDdeExecute(commandLine, service, topic, macro);
}

void StartDdeExecute(const std::string& commandLine, const std::string& service,
                     const std::string& topic, const std::string& macro) {
  if (service.empty() && topic.empty()) {
    // A handler without DDE (what Wine and today's browsers register) takes the
    // address on its command line: start it as an ordinary program.
    if (!commandLine.empty()) WinExec(commandLine.c_str(), SW_SHOWNORMAL);
    return;
  }

  // A name too long for a DDE string handle names no server that could answer, and
  // connecting without its handle would let any server answer: nothing is started
  // and nothing is sent.
  if (service.size() > kMaxDdeName || topic.size() > kMaxDdeName) return;

  DdeClientConv conversation(ProcessDdeInstance::Id(), service, topic);
  if (!conversation.Connect() && (!service.empty() || !commandLine.empty())) {
    const std::string program = commandLine.empty() ? service + " " + topic : commandLine;
    if (WinExec(program.c_str(), SW_SHOWMINNOACTIVE) >= 32) conversation.Connect();
  }
  if (!conversation.Connected()) return;

  conversation.ExecuteMacroAsync(macro);
  conversation.Disconnect();
}
