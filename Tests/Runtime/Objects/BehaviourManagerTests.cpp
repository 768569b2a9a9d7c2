#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Tests/Runtime/Objects/BehaviourTestSupport.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Behaviours apart from any game object, registered straight with a manager of the test's own.
class BehaviourManagerTest : public testing::Test {
 protected:
  TestBehaviour& Make(const std::string& label) { return m_Behaviours.emplace_back(label); }
  TestBehaviour& MakeAdded(const std::string& label, int32_t key = 0) {
    TestBehaviour& behaviour = Make(label);
    Add(behaviour, key);
    return behaviour;
  }
  void Add(TestBehaviour& behaviour, int32_t key = 0) { m_Manager.AddBehaviour(behaviour.updateNode, key); }
  const std::vector<std::string>& Pass() {
    m_Log.Clear();
    m_Manager.Update();
    return m_Log.Calls();
  }

  BehaviourCallLog m_Log;
  std::deque<TestBehaviour> m_Behaviours;
  BehaviourManager m_Manager;
};

TEST_F(BehaviourManagerTest, KeysRunInSignedOrderAndEqualKeysInJoinOrder) {
  MakeAdded("script 100", 100);
  MakeAdded("native a", -1);
  MakeAdded("script a", 0);
  MakeAdded("native b", -1);
  MakeAdded("script b", 0);
  const std::vector<std::string> expected = {"update native a", "update native b", "update script a",
                                             "update script b", "update script 100"};
  EXPECT_EQ(expected, Pass());
  EXPECT_EQ(expected, Pass());
}

TEST_F(BehaviourManagerTest, BehavioursJoiningDuringAPassWaitForTheNextPass) {
  TestBehaviour& joiner = MakeAdded("joiner");
  TestBehaviour& sameBucket = Make("same bucket");
  TestBehaviour& laterBucket = Make("later bucket");
  TestBehaviour& earlierBucket = Make("earlier bucket");
  joiner.onUpdate = [&](TestBehaviour&) {
    Add(sameBucket, 0);
    Add(laterBucket, 100);
    Add(earlierBucket, -100);
    joiner.onUpdate = nullptr;
  };
  EXPECT_THAT(Pass(), ElementsAre("update joiner"));
  EXPECT_THAT(Pass(), ElementsAre("update earlier bucket", "update joiner", "update same bucket",
                                  "update later bucket"));
}

struct LeaveCase {
  const char* name;
  int remover;
  int removed;
  std::vector<std::string> firstPass;
  std::vector<std::string> secondPass;
};

TEST_F(BehaviourManagerTest, BehavioursLeavingDuringAPass) {
  const LeaveCase cases[] = {
      {"before its turn", 0, 1, {"update a", "update c"}, {"update a", "update c"}},
      {"during its own call", 1, 1, {"update a", "update b", "update c"}, {"update a", "update c"}},
      {"after its call", 2, 0, {"update a", "update b", "update c"}, {"update b", "update c"}},
  };
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    BehaviourManager manager;
    std::deque<TestBehaviour> behaviours;
    for (const char* label : {"a", "b", "c"})
      manager.AddBehaviour(behaviours.emplace_back(label).updateNode, 0);
    TestBehaviour& removed = behaviours[static_cast<size_t>(c.removed)];
    behaviours[static_cast<size_t>(c.remover)].onUpdate = [&](TestBehaviour&) {
      BaseBehaviourManager::RemoveBehaviour(removed.updateNode);
    };
    m_Log.Clear();
    manager.Update();
    EXPECT_EQ(c.firstPass, m_Log.Calls());
    EXPECT_FALSE(removed.updateNode.IsInList());
    m_Log.Clear();
    manager.Update();
    EXPECT_EQ(c.secondPass, m_Log.Calls());
  }
}

TEST_F(BehaviourManagerTest, ABehaviourRemovedAndAddedAgainRunsNextPassAtTheEndOfItsBucket) {
  TestBehaviour& first = MakeAdded("a");
  TestBehaviour& again = MakeAdded("b");
  MakeAdded("c");
  MakeAdded("next bucket", 1);
  first.onUpdate = [&](TestBehaviour&) {
    BaseBehaviourManager::RemoveBehaviour(again.updateNode);
    Add(again, 0);
    first.onUpdate = nullptr;
  };
  EXPECT_THAT(Pass(), ElementsAre("update a", "update c", "update next bucket"));
  EXPECT_THAT(Pass(), ElementsAre("update a", "update c", "update b", "update next bucket"));
}

TEST_F(BehaviourManagerTest, AThrowingUpdateLeavesTheBehavioursNotYetCalledRegistered) {
  MakeAdded("a");
  TestBehaviour& thrower = MakeAdded("thrower");
  TestBehaviour& c = MakeAdded("c");
  TestBehaviour& d = MakeAdded("d");
  MakeAdded("next bucket", 1);
  thrower.throwOnUpdate = true;
  m_Log.Clear();
  EXPECT_THROW(m_Manager.Update(), TestBehaviourError);
  EXPECT_THAT(m_Log.Calls(), ElementsAre("update a", "update thrower"));
  EXPECT_TRUE(c.updateNode.IsInList());
  EXPECT_TRUE(d.updateNode.IsInList());

  thrower.throwOnUpdate = false;
  EXPECT_THAT(Pass(),
              ElementsAre("update a", "update thrower", "update c", "update d", "update next bucket"));
}

TEST_F(BehaviourManagerTest, ABehaviourDestroyedBeforeItsTurnIsSkipped) {
  TestBehaviour& destroyer = MakeAdded("destroyer");
  auto victim = std::make_unique<TestBehaviour>("victim");
  Add(*victim);
  MakeAdded("survivor");
  destroyer.onUpdate = [&](TestBehaviour&) { victim.reset(); };
  EXPECT_THAT(Pass(), ElementsAre("update destroyer", "update survivor"));
  EXPECT_THAT(Pass(), ElementsAre("update destroyer", "update survivor"));
}

TEST_F(BehaviourManagerTest, AddingARegisteredNodeMovesIt) {
  TestBehaviour& moved = MakeAdded("moved", 0);
  MakeAdded("stays", 1);
  Add(moved, 5);
  EXPECT_THAT(Pass(), ElementsAre("update stays", "update moved"));

  BehaviourManager other;
  other.AddBehaviour(moved.updateNode, 0);
  EXPECT_THAT(Pass(), ElementsAre("update stays"));
}

TEST_F(BehaviourManagerTest, DestroyingAManagerLeavesItsBehavioursInNoList) {
  auto manager = std::make_unique<FixedBehaviourManager>();
  TestBehaviour& active = Make("active");
  TestBehaviour& pending = Make("pending");
  manager->AddBehaviour(active.fixedNode, -1);
  manager->Update();
  manager->AddBehaviour(pending.fixedNode, 3);
  manager.reset();
  EXPECT_FALSE(active.fixedNode.IsInList());
  EXPECT_FALSE(pending.fixedNode.IsInList());
  BaseBehaviourManager::RemoveBehaviour(active.fixedNode);
}

TEST(BehaviourManagers, EachManagerCallsItsOwnSlot) {
  struct SlotCase {
    const char* expected;
    std::function<std::unique_ptr<BaseBehaviourManager>()> make;
  };
  const SlotCase cases[] = {
      {"update b", [] { return std::make_unique<BehaviourManager>(); }},
      {"fixed b", [] { return std::make_unique<FixedBehaviourManager>(); }},
      {"late b", [] { return std::make_unique<LateBehaviourManager>(); }},
      {"update b", [] { return std::make_unique<UpdateManager>(); }},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(c.expected);
    BehaviourCallLog log;
    TestBehaviour behaviour("b");
    std::unique_ptr<BaseBehaviourManager> manager = c.make();
    manager->Update();
    EXPECT_THAT(log.Calls(), IsEmpty());
    manager->AddBehaviour(behaviour.updateNode, 0);
    manager->Update();
    EXPECT_THAT(log.Calls(), ElementsAre(c.expected));
  }
}

}  // namespace
