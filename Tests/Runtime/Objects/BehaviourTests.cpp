#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Objects/GenerateTypeTree.h"
#include "Tests/Runtime/Objects/BehaviourTestSupport.h"
#include "Tests/Runtime/Objects/GameObjectTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Objects/TypeTreeRows.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

const std::vector<std::string>& UpdatePass(BehaviourCallLog& log) {
  log.Clear();
  GetBehaviourManager().Update();
  return log.Calls();
}

TEST(Behaviour, RegisteredExactlyWhileEnabledAndActiveInTheHierarchy) {
  struct Step {
    const char* name;
    std::function<void(Orvex::GameObject&, Behaviour&)> action;
    std::vector<std::string> events;
    bool enabled;
    bool registered;
  };
  const Step steps[] = {
      {"enable an enabled behaviour", [](auto&, Behaviour& b) { b.SetEnabled(true); }, {}, true, true},
      {"disable", [](auto&, Behaviour& b) { b.SetEnabled(false); }, {"remove b"}, false, false},
      {"deactivate while disabled",
       [](Orvex::GameObject& go, auto&) { go.SetActive(false); },
       {},
       false,
       false},
      {"enable on an inactive game object", [](auto&, Behaviour& b) { b.SetEnabled(true); }, {}, true, false},
      {"enable again", [](auto&, Behaviour& b) { b.SetEnabled(true); }, {}, true, false},
      {"activate", [](Orvex::GameObject& go, auto&) { go.SetActive(true); }, {"add b"}, true, true},
      {"deactivate", [](Orvex::GameObject& go, auto&) { go.SetActive(false); }, {"remove b"}, true, false},
      {"activate again", [](Orvex::GameObject& go, auto&) { go.SetActive(true); }, {"add b"}, true, true},
  };
  BehaviourCallLog log;
  ScopedGameObject gameObject("Switch");
  TestBehaviour& behaviour = AddTestBehaviour(*gameObject, "b");
  EXPECT_THAT(log.Calls(), ElementsAre("add b"));
  EXPECT_TRUE(behaviour.IsAddedToManager());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    log.Clear();
    step.action(*gameObject, behaviour);
    EXPECT_EQ(step.events, log.Calls());
    EXPECT_EQ(step.enabled, behaviour.GetEnabled());
    EXPECT_EQ(step.registered, behaviour.IsAddedToManager());
    EXPECT_EQ(step.registered, behaviour.updateNode.IsInList());
  }
}

TEST(Behaviour, EachPassCallsTheRegisteredBehavioursOnly) {
  BehaviourCallLog log;
  ScopedGameObject gameObject("Passes");
  AddTestBehaviour(*gameObject, "on");
  AddTestBehaviour(*gameObject, "off").SetEnabled(false);
  EXPECT_THAT(UpdatePass(log), ElementsAre("update on"));
  log.Clear();
  GetFixedBehaviourManager().Update();
  GetLateBehaviourManager().Update();
  GetUpdateManager().Update();
  EXPECT_THAT(log.Calls(), ElementsAre("fixed on", "late on"));
}

TEST(Behaviour, ExecutionOrderAndReactivationDecideTheOrder) {
  BehaviourCallLog log;
  ScopedGameObject first("First");
  ScopedGameObject second("Second");
  AddTestBehaviour(*first, "script 100", 100);
  AddTestBehaviour(*first, "script a", 0);
  AddTestBehaviour(*second, "native", -1);
  AddTestBehaviour(*second, "script b", 0);
  EXPECT_THAT(UpdatePass(log),
              ElementsAre("update native", "update script a", "update script b", "update script 100"));
  first->SetActive(false);
  first->SetActive(true);
  EXPECT_THAT(UpdatePass(log),
              ElementsAre("update native", "update script b", "update script a", "update script 100"));
}

TEST(Behaviour, DisablingTheNextBehaviourDuringAPassSkipsIt) {
  BehaviourCallLog log;
  ScopedGameObject gameObject("Disabler");
  TestBehaviour& disabler = AddTestBehaviour(*gameObject, "a");
  TestBehaviour& disabled = AddTestBehaviour(*gameObject, "b");
  AddTestBehaviour(*gameObject, "c");
  disabler.onUpdate = [&](TestBehaviour&) { disabled.SetEnabled(false); };
  EXPECT_THAT(UpdatePass(log), ElementsAre("update a", "remove b", "update c"));
  EXPECT_THAT(UpdatePass(log), ElementsAre("update a", "update c"));
}

TEST(Behaviour, EnablingABehaviourDuringAPassRunsItFromTheNextPass) {
  BehaviourCallLog log;
  ScopedGameObject gameObject("Enabler");
  TestBehaviour& enabler = AddTestBehaviour(*gameObject, "a", 0);
  TestBehaviour& enabled = AddTestBehaviour(*gameObject, "b", 100);
  enabled.SetEnabled(false);
  enabler.onUpdate = [&](TestBehaviour&) { enabled.SetEnabled(true); };
  EXPECT_THAT(UpdatePass(log), ElementsAre("update a", "add b"));
  EXPECT_THAT(UpdatePass(log), ElementsAre("update a", "update b"));
}

TEST(Behaviour, DestroyingBehavioursDuringAPassSkipsThem) {
  BehaviourCallLog log;
  ScopedGameObject gameObject("Destroyer");
  ScopedGameObject doomed("Doomed");
  TestBehaviour& destroyer = AddTestBehaviour(*gameObject, "a");
  TestBehaviour& component = AddTestBehaviour(*gameObject, "component");
  AddTestBehaviour(*doomed, "on doomed");
  AddTestBehaviour(*gameObject, "survivor");
  destroyer.onUpdate = [&](TestBehaviour& self) {
    DestroyObjectImmediate(&component);
    DestroyObjectImmediate(doomed.get());
    self.onUpdate = nullptr;
  };
  const std::vector<std::string>& calls = UpdatePass(log);
  EXPECT_THAT(calls, testing::Contains("update survivor"));
  EXPECT_THAT(calls, testing::Not(testing::Contains("update component")));
  EXPECT_THAT(calls, testing::Not(testing::Contains("update on doomed")));
  EXPECT_FALSE(doomed.Alive());
  EXPECT_THAT(UpdatePass(log), ElementsAre("update a", "update survivor"));
}

TEST(Behaviour, WithoutAGameObjectItIsNeverRegistered) {
  BehaviourCallLog log;
  TestBehaviour detached("detached");
  detached.AwakeFromLoad(kAwakeDefault);
  detached.SetEnabled(false);
  detached.SetEnabled(true);
  EXPECT_TRUE(detached.GetEnabled());
  EXPECT_FALSE(detached.IsAddedToManager());
  EXPECT_THAT(log.Calls(), IsEmpty());
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int value : values)
    bytes.push_back(static_cast<uint8_t>(value));
  return bytes;
}

TEST(BehaviourSerialization, ComponentLinkThenEnabledByteAlignedToFour) {
  ScopedGameObject gameObject("Bytes");
  TestBehaviour& behaviour = AddTestBehaviour(*gameObject, "b");
  std::vector<uint8_t> expected;
  AppendInt32(expected, gameObject.InstanceID());
  AppendInt32(expected, 0);
  for (uint8_t byte : Bytes({1, 0, 0, 0}))
    expected.push_back(byte);
  EXPECT_EQ(expected, WriteObjectBytes(behaviour));
  behaviour.SetEnabled(false);
  EXPECT_EQ(Bytes({0, 0, 0, 0}), WriteObjectBytes(behaviour, kSkipComponentLinks));
}

// A loaded byte is a truth value: any non-zero byte is enabled, and the read consumes the padding.
TEST(BehaviourSerialization, ReadingTakesTheByteAsATruthValue) {
  const struct {
    uint8_t stored;
    bool enabled;
  } cases[] = {{0, false}, {1, true}, {2, true}, {255, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.stored));
    BehaviourCallLog log;
    TestBehaviour behaviour("read");
    behaviour.SetEnabled(!c.enabled);
    EXPECT_EQ(4u, ReadObjectBytes(behaviour, Bytes({c.stored, 0xAA, 0xAA, 0xAA}), kSkipComponentLinks));
    EXPECT_EQ(c.enabled, behaviour.GetEnabled());
    behaviour.SetEnabled(c.enabled);
    EXPECT_EQ(std::vector<uint8_t>({c.stored, 0, 0, 0}), WriteObjectBytes(behaviour, kSkipComponentLinks));
  }
}

// Classes that add no fields describe themselves through the behaviour's transfer, root name included.
TEST(BehaviourSerialization, TypeTreeOfAClassWithoutFieldsOfItsOwn) {
  ObjectHandle layer = ProduceForTest(ClassID::GUILayer);
  ASSERT_NE(nullptr, layer);
  const std::vector<TypeTreeRow> rows = DescribeTypeTree(*layer);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ("Base", rows[0].name);
  EXPECT_EQ("Behaviour", rows[0].type);
  EXPECT_NE(0u, rows[0].metaFlags & kChildAlignsFlag);
  const std::vector<TypeTreeRow> expectedFields = {
      {"m_GameObject", "PPtr<GameObject>", 8, kComponentLinkMetaFlags},
      {"m_FileID", "int", 4, kComponentLinkMetaFlags},
      {"m_PathID", "int", 4, kComponentLinkMetaFlags},
      {"m_Enabled", "UInt8", 1, 0x101 | kAlignAfterFlag},
  };
  EXPECT_EQ(expectedFields, std::vector<TypeTreeRow>(rows.begin() + 1, rows.end()));
}

TEST(Behaviour, AwakeFromLoadRegistersFromTheLoadedState) {
  const struct {
    uint8_t enabled;
    bool active;
    bool registered;
  } cases[] = {{1, true, true}, {0, true, false}, {1, false, false}, {0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "enabled " << int(c.enabled) << " active " << c.active);
    BehaviourCallLog log;
    ScopedGameObject gameObject("Loaded");
    gameObject->SetActive(c.active);
    auto* behaviour = ORVEX_NEW(TestBehaviour, kMemBaseObject, "loaded");
    behaviour->AllocateAndAssignInstanceID();
    ReadObjectBytes(*behaviour, Bytes({c.enabled, 0, 0, 0}), kSkipComponentLinks);
    gameObject->AddComponentNoAwake(behaviour);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    behaviour->AwakeFromLoad(kAwakeFromFile);
    EXPECT_EQ(c.registered, behaviour->IsAddedToManager());
    EXPECT_EQ(c.registered, UpdatePass(log) == std::vector<std::string>{"update loaded"});
  }
}

}  // namespace
