#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Scripting/Runtime/MethodInfo.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Runtime/Scripting/Runtime/SystemType.h"
#include "Runtime/Scripting/ScriptThreadAttachTable.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Tests/Runtime/Scripting/ScriptingGameClasses.h"

namespace bridgetest {
namespace {

struct Utf16Case {
  const char* what;
  std::u16string text;
  std::string utf8;
};

TEST(ScriptingStrings, Utf16ToUtf8KeepsUnpairedSurrogatesAsThreeBytes) {
  const Utf16Case cases[] = {
      {"ascii", u"Orvex", "Orvex"},
      {"two bytes", u"\u00e9", "\xC3\xA9"},
      {"three bytes", u"\u20ac", "\xE2\x82\xAC"},
      {"pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {"high at the end", u"a\xD800", "a\xED\xA0\x80"},
      {"high before a letter", u"\xDBFFx", "\xED\xAF\xBFx"},
      {"lone low", u"\xDC00", "\xED\xB0\x80"},
      {"low then high", u"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80"},
      {"empty", u"", ""},
  };
  for (const Utf16Case& c : cases) {
    SCOPED_TRACE(c.what);
    const zemra::Ref<zemra::String> managed = zemra::String::New(c.text);
    EXPECT_EQ(c.utf8, ScriptingStringToUTF8(managed.Get()));
    EXPECT_EQ(c.utf8, Scripting::StringToCpp(managed.Get()));
  }
  EXPECT_EQ("", ScriptingStringToUTF8(nullptr));
  EXPECT_EQ(nullptr, Scripting::StringNew(nullptr).Get());
  EXPECT_EQ(u"h\u00e9", Scripting::StringNewWithLength("h\xC3\xA9llo", 3)->View());
}

class ScriptingLayer : public BridgeTest {};

TEST_F(ScriptingLayer, MethodSearchFollowsCountFilterAndBaseClasses) {
  const zemra::ClassInfo* pinger = FindGameClass("Pinger");
  const zemra::ClassInfo* loud = FindGameClass("LoudPinger");
  ASSERT_NE(nullptr, loud);
  struct SearchCase {
    const char* what;
    const zemra::ClassInfo* klass;
    int32_t count;
    int32_t filter;
    int32_t expectedParameters;  // -1: none found
    bool expectStatic;
  };
  const SearchCase cases[] = {
      {"any count: the class's own first", loud, -1, 0, 2, false},
      {"no parameters: the base's first parameterless", loud, -1, Scripting::kMethodFilterNoParameters, 0,
       true},
      {"no parameters, instance only", loud, -1,
       Scripting::kMethodFilterNoParameters | Scripting::kMethodFilterInstanceOnly, 0, false},
      {"static only", pinger, -1, Scripting::kMethodFilterStaticOnly, 0, true},
      {"own class only finds no parameterless one", loud, -1,
       Scripting::kMethodFilterNoParameters | Scripting::kMethodFilterOwnClassOnly, -1, false},
      {"exact count", loud, 1, 0, 1, false},
      {"count nobody has", loud, 3, 0, -1, false},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.what);
    const zemra::MethodInfo* method = Scripting::FindMethodWithFilter(c.klass, "Ping", c.count, c.filter);
    if (c.expectedParameters < 0) {
      EXPECT_EQ(nullptr, method);
      continue;
    }
    ASSERT_NE(nullptr, method);
    EXPECT_EQ(c.expectedParameters, Scripting::MethodGetParameterCount(method));
    EXPECT_EQ(c.expectStatic, !Scripting::MethodIsInstance(method));
  }
  EXPECT_EQ(nullptr, Scripting::FindMethod(loud, "ping", -1)) << "names are case-sensitive";
  EXPECT_EQ(nullptr, Scripting::FindMethod(nullptr, "Ping", -1));
}

TEST_F(ScriptingLayer, ClassQueries) {
  const zemra::ClassInfo* camera = FindGameClass("Camera");
  const zemra::ClassInfo* objectClass =
      Scripting::FindClassByName("OrvexEngine.dll", "OrvexEngine", "Object");
  ASSERT_NE(nullptr, camera);
  EXPECT_TRUE(Scripting::IsSubclassOf(camera, camera));
  EXPECT_TRUE(Scripting::IsSubclassOf(camera, objectClass));
  EXPECT_TRUE(Scripting::IsSubclassOf(camera, zemra::ClassOf<zemra::Object>()));
  EXPECT_FALSE(Scripting::IsSubclassOf(objectClass, camera));
  EXPECT_STREQ("Assembly-CSharp", Scripting::ClassGetAssemblyName(camera));
  EXPECT_STREQ("ScriptBehaviour", Scripting::ClassGetName(Scripting::ClassGetParent(camera)));
  EXPECT_EQ(nullptr, Scripting::ClassGetParent(zemra::ClassOf<zemra::Object>()));

  const zemra::ClassInfo* floats = Scripting::ArrayClassOf(zemra::ClassOf<float>(), 1);
  EXPECT_EQ(zemra::ClassOf<float>(),
            Scripting::ClassFromTypeDescriptor(Scripting::ClassGetElementType(floats)));
  EXPECT_EQ(nullptr, Scripting::ClassGetElementType(camera)) << "a class is its own element class";
  EXPECT_EQ(camera, Scripting::ClassFromSystemType(Scripting::ClassGetSystemTypeObject(camera)));
  EXPECT_EQ(nullptr, Scripting::ClassFromSystemType(nullptr));
  EXPECT_TRUE(Scripting::FieldIsPublic(6));
  EXPECT_FALSE(Scripting::FieldIsPublic(0x16 & ~0x6));
}

TEST_F(ScriptingLayer, ArraysAreFilledInPlace) {
  zemra::Ref<zemra::ArrayBase> numbers = Scripting::CreateArray(zemra::ClassOf<int32_t>(), 4, 3);
  ASSERT_NE(nullptr, numbers.Get());
  EXPECT_EQ(3, Scripting::GetArrayLength(numbers.Get()));
  *static_cast<int32_t*>(Scripting::ArrayElementPtr(numbers.Get(), 2)) = 7;
  EXPECT_EQ(7, zemra::Unbox<int32_t>(numbers->GetValue(2).Get()));
  EXPECT_EQ(0, Scripting::GetArrayLength(nullptr));

  zemra::Ref<zemra::ArrayBase> strings = Scripting::CreateArray(zemra::ClassOf<zemra::String>(), 8, 2);
  Scripting::SetArrayElement(strings.Get(), 1, Scripting::StringNew("b").Get());
  EXPECT_EQ("b", ScriptingStringToUTF8(zemra::As<zemra::String>(strings->GetValue(1).Get())));
}

// Runs work on count engine threads at once and waits for all of them.
void RunOnThreads(int count, void (*work)(void*), void* data) {
  std::vector<Thread> threads(static_cast<size_t>(count));
  struct Call {
    void (*work)(void*);
    void* data;
  };
  Call call{work, data};
  for (Thread& thread : threads) {
    ASSERT_TRUE(thread.Run(
        [](void* callData) {
          const Call* c = static_cast<const Call*>(callData);
          c->work(c->data);
          return 0;
        },
        &call));
  }
  for (Thread& thread : threads)
    thread.WaitForExit(false);
}

TEST(ScriptThreadAttachTable, RepeatedAttachOnOneThreadCountsAndDetachesAtTheLastRelease) {
  struct Seen {
    bool attachedAfterFirstRelease = false;
    bool attachedAfterSecondRelease = true;
    bool sameIdentity = false;
    bool extraRelease = true;
  } seen;
  RunOnThreads(
      1,
      [](void* data) {
        auto& s = *static_cast<Seen*>(data);
        const pthread_t first = Scripting::AcquireThreadAttachment(nullptr);
        const pthread_t second = Scripting::AcquireThreadAttachment(nullptr);
        s.sameIdentity = first != 0 && pthread_equal(first, second) && pthread_equal(first, pthread_self());
        Scripting::ReleaseThreadAttachment();
        s.attachedAfterFirstRelease = zemra::ScriptRuntime::IsThreadAttached();
        Scripting::ReleaseThreadAttachment();
        s.attachedAfterSecondRelease = zemra::ScriptRuntime::IsThreadAttached();
        s.extraRelease = Scripting::ReleaseThreadAttachment();
      },
      &seen);
  EXPECT_TRUE(seen.sameIdentity);
  EXPECT_TRUE(seen.attachedAfterFirstRelease);
  EXPECT_FALSE(seen.attachedAfterSecondRelease);
  EXPECT_FALSE(seen.extraRelease) << "a thread without a slot has nothing to release";
}

TEST(ScriptThreadAttachTable, TheFifthThreadIsRefusedAndStaysUnattached) {
  struct Shared {
    std::atomic<int> arrived{0};
    std::atomic<int> granted{0};
    std::atomic<int> refusedAndUnattached{0};
    std::atomic<int> refusedButAttached{0};
  } shared;
  RunOnThreads(
      Scripting::kThreadAttachSlotCount + 1,
      [](void* data) {
        auto& s = *static_cast<Shared*>(data);
        const bool attached = Scripting::AcquireThreadAttachment(nullptr) != 0;
        if (attached) s.granted.fetch_add(1);
        if (!attached)
          (zemra::ScriptRuntime::IsThreadAttached() ? s.refusedButAttached : s.refusedAndUnattached)
              .fetch_add(1);
        // Every thread holds its slot until all five have asked.
        s.arrived.fetch_add(1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (s.arrived.load() < Scripting::kThreadAttachSlotCount + 1 &&
               std::chrono::steady_clock::now() < deadline)
          std::this_thread::yield();
        if (attached) Scripting::ReleaseThreadAttachment();
      },
      &shared);
  EXPECT_EQ(Scripting::kThreadAttachSlotCount, shared.granted.load());
  EXPECT_EQ(1, shared.refusedAndUnattached.load());
  EXPECT_EQ(0, shared.refusedButAttached.load());

  // The slots are free again.
  RunOnThreads(
      Scripting::kThreadAttachSlotCount,
      [](void* data) {
        auto& s = *static_cast<Shared*>(data);
        if (Scripting::AcquireThreadAttachment(nullptr) != 0) {
          s.granted.fetch_add(1);
          Scripting::ReleaseThreadAttachment();
        }
      },
      &shared);
  EXPECT_EQ(2 * Scripting::kThreadAttachSlotCount, shared.granted.load());
}

TEST(ScriptThreadAttachTable, ScopedAttachOnlyOffTheMainThread) {
  {
    ScopedThreadAttach onMain(nullptr);
    EXPECT_TRUE(onMain.IsAttached());
  }
  EXPECT_TRUE(zemra::ScriptRuntime::IsThreadAttached()) << "the main thread stays attached";
  struct Seen {
    bool inside = false;
    bool after = true;
  } seen;
  RunOnThreads(
      1,
      [](void* data) {
        auto& s = *static_cast<Seen*>(data);
        {
          ScopedThreadAttach scope(nullptr);
          s.inside = scope.IsAttached() && zemra::ScriptRuntime::IsThreadAttached();
        }
        s.after = zemra::ScriptRuntime::IsThreadAttached();
      },
      &seen);
  EXPECT_TRUE(seen.inside);
  EXPECT_FALSE(seen.after);
}

TEST(ScriptThreadAttachTable, AScopeLeavesAThreadThatAttachedItselfAttached) {
  bool attachedAfterScope = false;
  RunOnThreads(
      1,
      [](void* data) {
        zemra::ManagedThread* own = zemra::ScriptRuntime::ThreadAttach(nullptr);
        { ScopedThreadAttach scope(nullptr); }
        *static_cast<bool*>(data) = zemra::ScriptRuntime::ThreadCurrent() == own;
        zemra::ScriptRuntime::ThreadDetach(own);
      },
      &attachedAfterScope);
  EXPECT_TRUE(attachedAfterScope);
}

}  // namespace
}  // namespace bridgetest
