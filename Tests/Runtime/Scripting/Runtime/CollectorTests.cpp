#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Scripting/Runtime/Delegate.h"
#include "Runtime/Scripting/Runtime/Enumerator.h"
#include "Runtime/Scripting/Runtime/List.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Tests/Runtime/Scripting/Runtime/RuntimeTestSupport.h"

namespace collector {

using namespace zemra;

std::vector<std::string> g_Destroyed;

// A script that may hold another, a handler of its own, a coroutine of its own and a list.
class Node : public Object {
  ZEMRA_CLASS(Node, Object)

 public:
  explicit Node(std::string name = "") : m_Name(std::move(name)) {}
  ~Node() override { g_Destroyed.push_back(m_Name); }

  void Ping() {}
  Iterator Wait() {
    co_yield nullptr;
    co_yield nullptr;
  }

  Ref<Node> other;
  Ref<Delegate<void()>> handler;
  Ref<IEnumerator> routine;
  Ref<List<Object>> items;
  Event<void()> onPing;

 private:
  std::string m_Name;
};

// Stands for an engine object's wrapper: what the asset collector looks for.
class EngineWrapper : public Object {
  ZEMRA_CLASS(EngineWrapper, Object)
};

Ref<Object> g_StaticHolder;

ZEMRA_REFLECT(Node, "Game", "Node") {
  ZEMRA_FIELD(other);
  ZEMRA_FIELD(handler);
  ZEMRA_FIELD(routine);
  ZEMRA_FIELD(items);
  ZEMRA_FIELD(onPing);
  ZEMRA_METHOD(Ping);
  ZEMRA_METHOD(Wait);
  r.Field("holder", &g_StaticHolder);
}
ZEMRA_REFLECT(EngineWrapper, "OrvexEngine", "EngineWrapper") {}

void RegisterGame(Image& image) {
  image.Add<Node>();
  image.Add<EngineWrapper>();
}

class Collector : public test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    test::OpenImage("Collector.dll", &RegisterGame);
    ScriptRuntime::CollectGarbage();
    g_Destroyed.clear();
  }
};

TEST_F(Collector, FreesCyclesThatNothingReaches) {
  const struct {
    const char* name;
    void (*makeCycle)(Node& node);
  } cases[] = {
      {"two scripts holding each other",
       [](Node& node) { (node.other = MakeRef<Node>("b"))->other = &node; }},
      {"a delegate to its own target", [](Node& node) { node.handler = MakeDelegate(&node, &Node::Ping); }},
      {"an event with a handler on its owner",
       [](Node& node) { node.onPing += MakeDelegate(&node, &Node::Ping); }},
      {"a suspended coroutine the owner keeps",
       [](Node& node) {
         node.routine = node.Wait();
         node.routine->MoveNext();
       }},
  };
  for (const auto& shape : cases) {
    SCOPED_TRACE(shape.name);
    g_Destroyed.clear();
    {
      const Ref<Node> node = MakeRef<Node>("a");
      shape.makeCycle(*node);
    }
    EXPECT_EQ(std::vector<std::string>(), g_Destroyed) << "reference counting alone cannot free a cycle";
    EXPECT_GE(ScriptRuntime::CollectGarbage(), 2u);
    EXPECT_NE(g_Destroyed.end(), std::find(g_Destroyed.begin(), g_Destroyed.end(), "a"));
  }
}

TEST_F(Collector, KeepsEverythingAnOutsideReferenceReaches) {
  const Ref<Node> root = MakeRef<Node>("root");
  root->other = MakeRef<Node>("cycle 1");
  root->other->other = MakeRef<Node>("cycle 2");
  root->other->other->other = root->other;
  root->handler = MakeDelegate(root.Get(), &Node::Ping);
  const size_t live = ScriptRuntime::GetLiveObjectCount();
  EXPECT_EQ(0u, ScriptRuntime::CollectGarbage());
  EXPECT_TRUE(g_Destroyed.empty());
  EXPECT_EQ(live, ScriptRuntime::GetLiveObjectCount());
  EXPECT_EQ(root->other.Get(), root->other->other->other.Get());

  // Once the root lets go, the cycle it reached is garbage; clearing breaks it before destructors run.
  root->other.Reset();
  EXPECT_EQ(2u, ScriptRuntime::CollectGarbage());
  EXPECT_EQ(2u, g_Destroyed.size());
}

TEST_F(Collector, AHandleKeepsACycleAliveUntilFreed) {
  GCHandle handle;
  {
    const Ref<Node> node = MakeRef<Node>("held");
    node->other = node;
    handle = ScriptRuntime::GCHandleNew(node.Get());
  }
  EXPECT_EQ(0u, ScriptRuntime::CollectGarbage());
  ScriptRuntime::GCHandleFree(handle);
  EXPECT_EQ(1u, ScriptRuntime::CollectGarbage());
  EXPECT_EQ(std::vector<std::string>{"held"}, g_Destroyed);
}

TEST_F(Collector, TheReferenceWalkFindsWrappersHeldByFieldsListsAndStatics) {
  const Ref<Node> script = MakeRef<Node>("script");
  const Ref<EngineWrapper> inField = MakeRef<EngineWrapper>();
  const Ref<EngineWrapper> inList = MakeRef<EngineWrapper>();
  const Ref<EngineWrapper> unreferenced = MakeRef<EngineWrapper>();
  script->other = MakeRef<Node>("nested");
  script->other->handler = Delegate<void()>::FromCallable([] {});
  script->other->items = MakeRef<List<Object>>();
  script->other->items->Add(inList.Get());
  script->items = MakeRef<List<Object>>();
  script->items->Add(inField.Get());
  script->items->Add(script.Get());  // cycles are walked once
  g_StaticHolder = MakeRef<EngineWrapper>();

  std::vector<Object*> found;
  const auto record = [](Object* object, void* data) {
    static_cast<std::vector<Object*>*>(data)->push_back(object);
  };
  ScriptRuntime::ReferenceWalk* walk =
      ScriptRuntime::ReferenceWalkBegin(ClassOf<EngineWrapper>(), 100, record, &found);
  EXPECT_EQ(4u, found.size()) << "every live wrapper";
  found.clear();
  ScriptRuntime::ReferenceWalkFromObject(walk, script.Get());
  EXPECT_THAT(found, testing::UnorderedElementsAre(inField.Get(), inList.Get()));
  found.clear();
  ScriptRuntime::ReferenceWalkFromStatics(walk);
  EXPECT_EQ(std::vector<Object*>{g_StaticHolder.Get()}, found);
  ScriptRuntime::ReferenceWalkEnd(walk);

  found.clear();
  walk = ScriptRuntime::ReferenceWalkBegin(ClassOf<EngineWrapper>(), 1, record, &found);
  ScriptRuntime::ReferenceWalkFromObject(walk, script.Get());
  EXPECT_EQ(1u, found.size()) << "the maximum count bounds a walk";
  ScriptRuntime::ReferenceWalkEnd(walk);
  g_StaticHolder.Reset();
}

}  // namespace collector
