#include "platform/win32/dde_client.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>

namespace {

std::string QueryString(DWORD instance, HSZ handle) {
  char text[kMaxDdeName + 2] = {};
  DdeQueryStringA(instance, handle, text, sizeof text, CP_WINANSI);
  return text;
}

TEST(DdeInstance, OwnsOneInstanceAndHandsItOnWhenMoved) {
  DdeInstance first = DdeInstance::Initialize();
  ASSERT_TRUE(first);
  const DWORD id = first.Id();
  DdeString probe(id, "probe");
  EXPECT_TRUE(probe);  // the instance works

  DdeInstance second = std::move(first);
  EXPECT_FALSE(first);
  EXPECT_EQ(second.Id(), id);
  DdeInstance third;
  third = std::move(second);
  EXPECT_FALSE(second);
  EXPECT_EQ(third.Id(), id);
  probe.Reset();
  third.Reset();
  EXPECT_FALSE(third);
  // Uninitialised once: the old id makes no more handles.
  EXPECT_FALSE(DdeString(id, "probe"));
}

TEST(ProcessDdeInstance, PublishesTheFirstInstanceWhileItLives) {
  ASSERT_EQ(ProcessDdeInstance::Id(), DWORD(0));
  {
    ProcessDdeInstance process;
    const DWORD id = ProcessDdeInstance::Id();
    ASSERT_NE(id, DWORD(0));
    {
      ProcessDdeInstance second;  // a stand-in that changes nothing
      EXPECT_EQ(ProcessDdeInstance::Id(), id);
    }
    EXPECT_EQ(ProcessDdeInstance::Id(), id);
    EXPECT_TRUE(DdeString(id, "still usable"));
  }
  EXPECT_EQ(ProcessDdeInstance::Id(), DWORD(0));
}

TEST(DdeString, HoldsNamesUpToTheLibrarysLimit) {
  DdeInstance instance = DdeInstance::Initialize();
  ASSERT_TRUE(instance);
  struct Case {
    std::size_t length;
    bool handle;
  };
  const Case cases[] = {{0, false}, {1, true}, {kMaxDdeName, true}, {kMaxDdeName + 1, false},
                        {1000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string text(c.length, 'n');
    DdeString name(instance.Id(), text);
    EXPECT_EQ(static_cast<bool>(name), c.handle);
    if (name) {
      EXPECT_EQ(QueryString(instance.Id(), name.Get()), text);
    }
  }
  EXPECT_FALSE(DdeString(0, "no instance"));
}

TEST(DdeString, AnsiTextRoundTripsAndMovesKeepOneOwner) {
  DdeInstance instance = DdeInstance::Initialize();
  ASSERT_TRUE(instance);
  const std::string text = "Caff\xE8 WWW_OpenURL";
  DdeString first(instance.Id(), text);
  ASSERT_TRUE(first);
  EXPECT_EQ(QueryString(instance.Id(), first.Get()), text);
  const HSZ handle = first.Get();
  DdeString second = std::move(first);
  EXPECT_FALSE(first);
  EXPECT_EQ(second.Get(), handle);
  DdeString third(instance.Id(), "other");
  third = std::move(second);
  EXPECT_EQ(third.Get(), handle);
  EXPECT_EQ(QueryString(instance.Id(), third.Get()), text);
}

TEST(DdeClientConv, NamesMustBeMadeUnlessEmpty) {
  DdeInstance instance = DdeInstance::Initialize();
  ASSERT_TRUE(instance);
  const std::string tooLong(kMaxDdeName + 1, 's');
  struct Case {
    const char* label;
    DWORD instance;
    std::string service;
    std::string topic;
    bool valid;
  };
  const Case cases[] = {
      {"both", instance.Id(), "Service", "Topic", true},
      {"any topic", instance.Id(), "Service", "", true},
      {"any service", instance.Id(), "", "Topic", true},
      {"service too long", instance.Id(), tooLong, "Topic", false},
      {"topic too long", instance.Id(), "Service", tooLong, false},
      {"no instance", 0, "Service", "Topic", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DdeClientConv conversation(c.instance, c.service, c.topic);
    EXPECT_EQ(conversation.NamesValid(), c.valid);
    EXPECT_FALSE(conversation.Connected());
    EXPECT_FALSE(conversation.ExecuteMacroAsync("unsent"));
    if (!c.valid) {
      EXPECT_FALSE(conversation.Connect());
    }
  }
}

}  // namespace
