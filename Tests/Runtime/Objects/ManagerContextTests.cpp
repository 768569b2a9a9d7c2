#include <string>
#include <vector>

#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/TagManager.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

std::vector<int> g_TagManagerAwakeModes;

class RecordingTagManager : public TagManager {
 public:
  using TagManager::TagManager;
  void AwakeFromLoad(int awakeMode) override { g_TagManagerAwakeModes.push_back(awakeMode); }
};

// Destroys every live manager, leaving the context empty for the next test.
void DestroyAllManagers() {
  std::vector<Object*> managers;
  Object::FindAllDerivedObjectPointers(ClassID::GameManager, &managers, false);
  for (Object* manager : managers)
    DestroyObjectForTest(manager);
  for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    ASSERT_EQ(nullptr, GetManagerFromContext(slot));
}

class ManagerContextTest : public testing::Test {
 protected:
  ManagerContextTest() { g_TagManagerAwakeModes.clear(); }
  ~ManagerContextTest() override { DestroyAllManagers(); }
};

TEST(ManagerContextSlots, ClassIDsComeFromTheSlotsClassNames) {
  InitializeManagerContext();
  const ManagerContext& context = GetManagerContext();
  const int expected[ManagerContext::kManagerCount] = {129, 13,  78,  11,  94,  116, 30, 5,   98,  55,  141,
                                                       47,  147, 149, 155, 126, 19,  29, 104, 127, 157, 196};
  for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot) {
    SCOPED_TRACE(ManagerContext::GetSlotClassName(slot));
    EXPECT_EQ(expected[slot], context.m_ManagerClassIDs[slot]);
    EXPECT_EQ(expected[slot], Object::StringToClassID(ManagerContext::GetSlotClassName(slot)));
  }
  EXPECT_EQ(ClassID::TagManager, context.m_ManagerClassIDs[ManagerContext::kTagManager]);
  EXPECT_EQ(ClassID::AssemblyManager, context.m_ManagerClassIDs[ManagerContext::kScriptingManager]);
  EXPECT_EQ(ClassID::TimeManager, context.m_ManagerClassIDs[ManagerContext::kTimeManager]);
  EXPECT_EQ(ClassID::NetworkManager, context.m_ManagerClassIDs[ManagerContext::kNetworkManager]);
  EXPECT_EQ(ClassID::MasterServerInterface,
            context.m_ManagerClassIDs[ManagerContext::kMasterServerInterface]);
  EXPECT_TRUE(IsWorldPlaying());
}

TEST(GameManagerClasses, BasesAreAbstractAndManagersAreNamedAfterTheirClass) {
  for (int classID : {ClassID::GameManager, ClassID::LevelGameManager, ClassID::GlobalGameManager}) {
    SCOPED_TRACE(classID);
    EXPECT_EQ(nullptr, Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
  }
  ObjectHandle audio = ProduceForTest(ClassID::AudioManager);
  ObjectHandle render = ProduceForTest(ClassID::RenderSettings);
  ASSERT_NE(nullptr, audio);
  ASSERT_NE(nullptr, render);
  EXPECT_STREQ("AudioManager", audio->GetName());
  EXPECT_STREQ("RenderSettings", render->GetName());
  EXPECT_TRUE(Object::IsDerivedFrom(ClassID::RenderSettings, ClassID::LevelGameManager));
  EXPECT_TRUE(Object::IsDerivedFrom(ClassID::DelayedCallManager, ClassID::GlobalGameManager));
}

TEST_F(ManagerContextTest, DestroyingAManagerClearsOnlyItsOwnSlots) {
  ObjectHandle time = ProduceManagerInSlot(ClassID::TimeManager, ManagerContext::kTimeManager);
  ObjectHandle tags = ProduceManagerInSlot(ClassID::TagManager, ManagerContext::kTagManager);
  ObjectHandle loose = ProduceForTest(ClassID::AudioManager);
  SetManagerPtrInContext(ManagerContext::kAudioManager, static_cast<GameManager*>(tags.get()));

  loose.reset();  // in no slot: nothing changes
  EXPECT_EQ(time.get(), GetManagerFromContext(ManagerContext::kTimeManager));
  EXPECT_EQ(tags.get(), GetManagerPtrFromContext(ManagerContext::kTagManager));

  tags.reset();
  EXPECT_FALSE(HasManagerInContext(ManagerContext::kTagManager));
  EXPECT_FALSE(HasManagerInContext(ManagerContext::kAudioManager));
  EXPECT_TRUE(HasManagerInContext(ManagerContext::kTimeManager));
  EXPECT_EQ(time.get(), GetManagerIfExists(ManagerContext::kTimeManager));
  EXPECT_EQ(nullptr, GetManagerIfExists(ManagerContext::kManagerCount));
}

TEST_F(ManagerContextTest, RebuildWakesTheQueuedManagersAndFillsEverySlot) {
  ObjectHandle tags = MakeTestObject<RecordingTagManager>();
  ObjectHandle time = ProduceForTest(ClassID::TimeManager);
  ObjectHandle material = ProduceForTest(ClassID::Material);
  AwakeFromLoadQueue queue(kMemTempAlloc);
  queue.Add(*tags);
  queue.Add(*time);
  queue.Add(*material);

  LogCapture log;
  RebuildManagerContext(queue);
  EXPECT_EQ((std::vector<int>{kAwakeAfterThreadedLoad}), g_TagManagerAwakeModes);
  EXPECT_TRUE(queue.GetBucket(AwakeFromLoadQueue::kManagersBucket).empty());
  EXPECT_EQ(1u, queue.GetBucket(AwakeFromLoadQueue::kAssetsBucket).size());
  EXPECT_TRUE(log.Empty());

  EXPECT_EQ(tags.get(), GetManagerFromContext(ManagerContext::kTagManager));
  EXPECT_EQ(time.get(), GetManagerFromContext(ManagerContext::kTimeManager));
  // Every other slot, global or per-scene, got a manager made from code, named after its class.
  for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot) {
    SCOPED_TRACE(ManagerContext::GetSlotClassName(slot));
    GameManager* manager = GetManagerFromContext(slot);
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(GetManagerContext().m_ManagerClassIDs[slot], manager->GetClassID());
    EXPECT_STREQ(ManagerContext::GetSlotClassName(slot), manager->GetName());
  }
}

TEST_F(ManagerContextTest, RebuildReportsSeveralManagersOfOneClassAndUsesOne) {
  ObjectHandle first = ProduceForTest(ClassID::TimeManager);
  ObjectHandle second = ProduceForTest(ClassID::TimeManager);
  AwakeFromLoadQueue queue(kMemTempAlloc);

  LogCapture log;
  RebuildManagerContext(queue);
  EXPECT_TRUE(log.Contains("Multiple managers are loaded of type: TimeManager"));
  EXPECT_FALSE(log.Contains("of type: TagManager"));
  // The lowest instance ID wins, whatever the memory layout: the later runtime object.
  EXPECT_EQ(second.get(), GetManagerFromContext(ManagerContext::kTimeManager));
  EXPECT_NE(nullptr, Object::IDToPointer(first->GetInstanceID()));  // the other stays alive
}

TEST_F(ManagerContextTest, LevelManagersAreCollectedInSlotOrderAndDestroyed) {
  DynamicArray<int32_t> collected;
  CollectLevelGameManagers(collected);
  EXPECT_TRUE(collected.empty());

  AwakeFromLoadQueue queue(kMemTempAlloc);
  RebuildManagerContext(queue);
  CollectLevelGameManagers(collected);
  ASSERT_EQ(5u, collected.size());
  for (size_t i = 0; i < collected.size(); ++i) {
    const int slot = ManagerContext::kSceneSettings + static_cast<int>(i);
    EXPECT_EQ(GetManagerFromContext(slot)->GetInstanceID(), collected[i]);
  }

  const int navMeshSettings = collected[4];
  DestroyLevelGameManagers();
  for (int slot = ManagerContext::kSceneSettings; slot < ManagerContext::kManagerCount; ++slot)
    EXPECT_FALSE(HasManagerInContext(slot));
  EXPECT_EQ(nullptr, Object::IDToPointer(navMeshSettings));
  EXPECT_TRUE(HasManagerInContext(ManagerContext::kTimeManager));

  // A scene without its own navigation settings gets one made from code.
  RebuildManagerContext(queue);
  ASSERT_TRUE(HasManagerInContext(ManagerContext::kNavMeshSettings));
  EXPECT_NE(navMeshSettings, GetManagerFromContext(ManagerContext::kNavMeshSettings)->GetInstanceID());
}

}  // namespace
