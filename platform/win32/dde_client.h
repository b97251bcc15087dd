#pragma once
// The client side of the DDE management library: the process's one instance, the
// string handles it hands out (ANSI code page), and a conversation that sends
// execute macros without waiting for the answer.

#include <windows.h>
#include <ddeml.h>

#include <string>

#include "platform/win32/handles.h"

// The longest service or topic name a DDE string handle can hold.
constexpr std::size_t kMaxDdeName = 255;

struct DdeInstanceTraits {
  static void Free(DWORD id) { DdeUninitialize(id); }
};

// Owns one DDEML instance: a standard application that acts only as a client.
class DdeInstance {
 public:
  DdeInstance() = default;
  // An empty owner when the library refuses.
  static DdeInstance Initialize();

  DWORD Id() const { return id_.Get(); }
  explicit operator bool() const { return static_cast<bool>(id_); }
  void Reset() { id_.Reset(); }

 private:
  explicit DdeInstance(DWORD id) : id_(id) {}
  UniqueHandle<DWORD, DdeInstanceTraits> id_;
};

// The scope of the process's instance: made once, on the main thread, before the
// first conversation; conversations anywhere in the program run in the instance
// while it lives. The library is initialised at the first Id() within it, not
// before: most runs of the program hold no conversation at all, and the library
// makes a window of its own. While one lives, another is an empty stand-in.
class ProcessDdeInstance {
 public:
  ProcessDdeInstance();
  ~ProcessDdeInstance();
  ProcessDdeInstance(const ProcessDdeInstance&) = delete;
  ProcessDdeInstance& operator=(const ProcessDdeInstance&) = delete;

  // The instance, initialised now if it is not yet; 0 outside the scope or when
  // the library refuses.
  static DWORD Id();

 private:
  DdeInstance instance_;
};

// A string handle in CP_WINANSI, freed in the instance that made it.
class DdeString {
 public:
  DdeString() = default;
  // No handle when the text is empty, longer than kMaxDdeName or refused.
  DdeString(DWORD instance, const std::string& text);
  ~DdeString() { Reset(); }
  DdeString(const DdeString&) = delete;
  DdeString& operator=(const DdeString&) = delete;
  DdeString(DdeString&& other) noexcept;
  DdeString& operator=(DdeString&& other) noexcept;

  HSZ Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  void Reset();

 private:
  DWORD instance_ = 0;
  HSZ handle_ = nullptr;
};

struct DdeConversationTraits {
  static void Free(HCONV h) { DdeDisconnect(h); }
};
struct DdeDataTraits {
  static void Free(HDDEDATA h) { DdeFreeDataHandle(h); }
};
using DdeConversation = UniqueHandle<HCONV, DdeConversationTraits>;
using DdeData = UniqueHandle<HDDEDATA, DdeDataTraits>;

// One client conversation with a service and topic. An empty name stands for any
// service or any topic, as DdeConnect takes a missing handle.
class DdeClientConv {
 public:
  DdeClientConv(DWORD instance, const std::string& service, const std::string& topic);
  DdeClientConv(const DdeClientConv&) = delete;
  DdeClientConv& operator=(const DdeClientConv&) = delete;

  // False when there is no instance, or a name that is not empty has no handle:
  // connecting without it would reach whichever server answers first.
  bool NamesValid() const { return namesValid_; }

  // DdeConnect in the ANSI code page; true when a server answered. Without valid
  // names nothing is tried.
  bool Connect();
  bool Connected() const { return static_cast<bool>(conversation_); }

  // Sends the macro and one zero byte as CF_TEXT and returns at once; false when
  // the transaction could not be started. The answer is never looked at.
  bool ExecuteMacroAsync(const std::string& macro);

  void Disconnect() { conversation_.Reset(); }

 private:
  DWORD instance_;
  DdeString service_;
  DdeString topic_;
  bool namesValid_;
  DdeConversation conversation_;  // last: ends before the names are freed
};
