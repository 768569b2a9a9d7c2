#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Scripting/Runtime/Ref.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Tests/Runtime/Scripting/Runtime/RuntimeTestSupport.h"

namespace {

using namespace zemra;

std::vector<std::string> g_Destroyed;

// Records its destruction, so tests see when and in which order objects die.
class Tracked : public Object {
 public:
  explicit Tracked(std::string name) : m_Name(std::move(name)) {}
  ~Tracked() override { g_Destroyed.push_back(m_Name); }

  Ref<Tracked> first;
  Ref<Tracked> second;
  WeakRef<Tracked> parent;

 private:
  std::string m_Name;
};

class IGreeter : public virtual Interface {
 public:
  virtual int Greet() = 0;

 protected:
  ~IGreeter() = default;
};

class Greeter final : public Tracked, public IGreeter {
 public:
  Greeter() : Tracked("greeter") {}
  Object* AsObject() override { return this; }
  int Greet() override { return 1; }
};

class RefLifetime : public testing::Test {
 protected:
  void SetUp() override { g_Destroyed.clear(); }
};

TEST_F(RefLifetime, TheLastReleaseDestroysAtOnceAndMembersFollowInReverseOrder) {
  Ref<Tracked> root = MakeRef<Tracked>("root");
  root->first = MakeRef<Tracked>("first");
  root->second = MakeRef<Tracked>("second");
  Ref<Tracked> extra = root->second;
  EXPECT_EQ(1, root->GetRefCount());
  EXPECT_EQ(2, extra->GetRefCount());

  root.Reset();
  EXPECT_EQ((std::vector<std::string>{"root", "first"}), g_Destroyed);
  extra.Reset();
  EXPECT_EQ((std::vector<std::string>{"root", "first", "second"}), g_Destroyed);
}

// One link of a long chain: each holds the next and counts its own destruction.
class Link : public Object {
 public:
  explicit Link(int64_t* destroyed) : m_Destroyed(destroyed) {}
  ~Link() override { ++*m_Destroyed; }
  Ref<Link> next;

 private:
  int64_t* m_Destroyed;
};

// Destructors that drop the last reference to the next link would nest a million deep; the release unwinds
// the chain in a loop instead, and every link is gone when it returns.
TEST_F(RefLifetime, ReleasingTheHeadOfAMillionLinkChainDestroysItWithoutRecursion) {
  constexpr int64_t kLinks = 1000000;
  int64_t destroyed = 0;
  Ref<Link> head = MakeRef<Link>(&destroyed);
  Link* tail = head.Get();
  for (int64_t i = 1; i < kLinks; ++i) {
    tail->next = MakeRef<Link>(&destroyed);
    tail = tail->next.Get();
  }
  const size_t liveBefore = ScriptRuntime::GetLiveObjectCount();
  head.Reset();
  EXPECT_EQ(kLinks, destroyed);
  EXPECT_EQ(liveBefore - size_t(kLinks), ScriptRuntime::GetLiveObjectCount());
}

TEST_F(RefLifetime, AWeakBackLinkBreaksTheCycle) {
  WeakRef<Tracked> watch;
  {
    Ref<Tracked> parent = MakeRef<Tracked>("parent");
    parent->first = MakeRef<Tracked>("child");
    parent->first->parent = parent;
    watch = parent;
    ASSERT_EQ(parent, watch.Lock());
    EXPECT_EQ(parent, parent->first->parent.Lock());
    EXPECT_EQ(1, parent->GetRefCount());
  }
  EXPECT_EQ((std::vector<std::string>{"parent", "child"}), g_Destroyed);
  EXPECT_EQ(nullptr, watch.Lock());
}

TEST_F(RefLifetime, ReferencesConvertBetweenClassesAndInterfacesAndCompareByObject) {
  Ref<Greeter> greeter = MakeRef<Greeter>();
  Ref<IGreeter> asInterface = greeter.Get();
  Ref<Object> asObject = greeter;
  EXPECT_EQ(3, greeter->GetRefCount());
  EXPECT_EQ(1, asInterface->Greet());
  EXPECT_TRUE(asInterface == greeter);
  EXPECT_TRUE(asObject == asInterface);
  EXPECT_FALSE(asObject == MakeRef<Tracked>("other"));

  WeakRef<IGreeter> weak(asInterface);
  greeter.Reset();
  asObject.Reset();
  EXPECT_EQ(1, weak.Lock()->Greet());
  asInterface.Reset();
  EXPECT_EQ(nullptr, weak.Lock());
  EXPECT_EQ((std::vector<std::string>{"other", "greeter"}), g_Destroyed);
}

TEST_F(RefLifetime, ACopyIsANewObjectAndUnownedObjectsAreNeverAdopted) {
  Tracked onStack("stack");
  Ref<Tracked> heap = MakeRef<Tracked>("heap");
  Tracked copy(*heap);
  EXPECT_EQ(0, copy.GetRefCount());
  EXPECT_EQ(nullptr, KeepAlive(&onStack));
  EXPECT_EQ(heap, KeepAlive(heap.Get()));
  EXPECT_TRUE(g_Destroyed.empty());
}

// Weak references are locked on several threads while the last strong reference goes away.
TEST_F(RefLifetime, LockingWeakReferencesRacesSafelyWithTheLastRelease) {
  for (int round = 0; round < 20; ++round) {
    Ref<Tracked> strong = MakeRef<Tracked>("raced");
    WeakRef<Tracked> weak(strong);
    std::atomic<bool> start{false};
    std::atomic<int> seenAlive{0};
    struct Shared {
      WeakRef<Tracked>* weak;
      std::atomic<bool>* start;
      std::atomic<int>* seenAlive;
    } shared{&weak, &start, &seenAlive};
    Thread threads[4];
    for (Thread& thread : threads) {
      ASSERT_TRUE(thread.Run(
          [](void* data) {
            Shared& s = *static_cast<Shared*>(data);
            while (!s.start->load()) {
            }
            for (int i = 0; i < 200; ++i) {
              WeakRef<Tracked> copy = *s.weak;
              if (Ref<Tracked> locked = copy.Lock()) s.seenAlive->fetch_add(1);
            }
            return 0;
          },
          &shared));
    }
    start.store(true);
    strong.Reset();
    for (Thread& thread : threads)
      thread.WaitForExit(false);
    EXPECT_EQ(nullptr, weak.Lock());
    ASSERT_EQ(std::vector<std::string>{"raced"}, g_Destroyed);
    g_Destroyed.clear();
  }
}

class GCHandles : public test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    g_Destroyed.clear();
  }
};

TEST_F(GCHandles, AHandleKeepsItsObjectAliveUntilFreed) {
  GCHandle handle;
  {
    Ref<Tracked> object = MakeRef<Tracked>("held");
    handle = ScriptRuntime::GCHandleNew(object.Get());
    EXPECT_NE(0u, handle);
  }
  EXPECT_TRUE(g_Destroyed.empty());
  ASSERT_NE(nullptr, ScriptRuntime::GCHandleGetTarget(handle));
  EXPECT_TRUE(ScriptRuntime::GCHandleFree(handle));
  // Freeing may happen inside an engine object's teardown: the object dies at the next safe point.
  EXPECT_TRUE(g_Destroyed.empty());
  ScriptRuntime::RunSafePoint();
  EXPECT_EQ(std::vector<std::string>{"held"}, g_Destroyed);
}

TEST_F(GCHandles, AStaleHandleNeverResolvesAfterItsSlotIsReusedAMillionTimes) {
  const Ref<Tracked> first = MakeRef<Tracked>("first");
  const Ref<Tracked> other = MakeRef<Tracked>("other");
  const GCHandle stale = ScriptRuntime::GCHandleNew(first.Get());
  ASSERT_TRUE(ScriptRuntime::GCHandleFree(stale));
  for (int reuse = 0; reuse < 1000000; ++reuse)
    ASSERT_TRUE(ScriptRuntime::GCHandleFree(ScriptRuntime::GCHandleNew(other.Get())));
  const GCHandle current = ScriptRuntime::GCHandleNew(other.Get());
  EXPECT_EQ(stale & 0xffffffffu, current & 0xffffffffu) << "the slot is reused";
  EXPECT_EQ(nullptr, ScriptRuntime::GCHandleGetTarget(stale));
  EXPECT_FALSE(ScriptRuntime::GCHandleFree(stale));
  EXPECT_EQ(other.Get(), ScriptRuntime::GCHandleGetTarget(current));
  EXPECT_TRUE(ScriptRuntime::GCHandleFree(current));
  ScriptRuntime::RunSafePoint();
}

TEST_F(GCHandles, FreedAndInvalidHandlesAreRejected) {
  const Ref<Tracked> object = MakeRef<Tracked>("target");
  const GCHandle freed = ScriptRuntime::GCHandleNew(object.Get());
  ASSERT_TRUE(ScriptRuntime::GCHandleFree(freed));
  const GCHandle reused = ScriptRuntime::GCHandleNew(object.Get());
  EXPECT_NE(freed, reused);
  EXPECT_EQ(nullptr, ScriptRuntime::GCHandleGetTarget(freed));
  EXPECT_FALSE(ScriptRuntime::GCHandleFree(freed));
  EXPECT_EQ(object.Get(), ScriptRuntime::GCHandleGetTarget(reused));
  EXPECT_EQ(nullptr, ScriptRuntime::GCHandleGetTarget(0));
  EXPECT_FALSE(ScriptRuntime::GCHandleFree(0));
  EXPECT_FALSE(ScriptRuntime::GCHandleFree(0x00ffffffu));
  const GCHandle toNull = ScriptRuntime::GCHandleNew(nullptr);
  EXPECT_EQ(nullptr, ScriptRuntime::GCHandleGetTarget(toNull));
  EXPECT_TRUE(ScriptRuntime::GCHandleFree(toNull));
  EXPECT_TRUE(ScriptRuntime::GCHandleFree(reused));
}

}  // namespace
