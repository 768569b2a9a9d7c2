#include <string>
#include <vector>

#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

namespace {

struct Awakening {
  std::string tag;
  int mode;
};
std::vector<Awakening> g_Awakened;

// Stands for an object of any registered class: the class ID decides its bucket, and its awake is recorded.
class RecordingObject : public Object {
 public:
  RecordingObject(MemLabel label, int classID, std::string tag)
      : Object(label), m_ClassID(classID), m_Tag(std::move(tag)) {}
  int GetClassIDVirtual() const override { return m_ClassID; }
  void AwakeFromLoad(int awakeMode) override { g_Awakened.push_back({m_Tag, awakeMode}); }

 private:
  int m_ClassID;
  std::string m_Tag;
};

std::vector<std::string> AwakenedTags() {
  std::vector<std::string> tags;
  tags.reserve(g_Awakened.size());
  for (const Awakening& awakening : g_Awakened)
    tags.push_back(awakening.tag);
  return tags;
}

class AwakeFromLoadQueueTest : public testing::Test {
 protected:
  AwakeFromLoadQueueTest() { g_Awakened.clear(); }

  Object& Make(int classID, const std::string& tag) {
    m_Objects.push_back(MakeTestObject<RecordingObject>(classID, tag));
    return *m_Objects.back();
  }

  AwakeFromLoadQueue m_Queue{kMemTempAlloc};
  std::vector<ObjectHandle> m_Objects;
};

TEST(AwakeFromLoadQueueBuckets, ClassesGoToTheirBuckets) {
  struct BucketCase {
    int classID;
    int bucket;
  };
  const BucketCase cases[] = {
      {ClassID::TimeManager, AwakeFromLoadQueue::kManagersBucket},
      {ClassID::RenderSettings, AwakeFromLoadQueue::kManagersBucket},
      {ClassID::Material, AwakeFromLoadQueue::kAssetsBucket},
      {ClassID::Texture2D, AwakeFromLoadQueue::kAssetsBucket},
      {ClassID::Rigidbody, AwakeFromLoadQueue::kRigidbodiesBucket},
      {ClassID::Rigidbody2D, AwakeFromLoadQueue::kRigidbodiesBucket},
      {ClassID::Canvas, AwakeFromLoadQueue::kCanvasesBucket},
      {ClassID::GameObject, AwakeFromLoadQueue::kGameObjectsAndComponentsBucket},
      {ClassID::Camera, AwakeFromLoadQueue::kGameObjectsAndComponentsBucket},
      {ClassID::Transform, AwakeFromLoadQueue::kGameObjectsAndComponentsBucket},
      {ClassID::Animator, AwakeFromLoadQueue::kAnimatorsBucket},
      {ClassID::TerrainData, AwakeFromLoadQueue::kTerrainDataBucket},
      {ClassID::ScriptBehaviour, AwakeFromLoadQueue::kScriptBehavioursBucket},
  };
  for (const BucketCase& c : cases) {
    SCOPED_TRACE(Object::ClassIDToString(c.classID));
    EXPECT_EQ(c.bucket, AwakeFromLoadQueue::GetBucketForClassID(c.classID));
  }
}

TEST_F(AwakeFromLoadQueueTest, ManagersWakeFirstAndScriptBehavioursLast) {
  m_Queue.Add(Make(ClassID::ScriptBehaviour, "behaviour"));
  m_Queue.Add(Make(ClassID::GameObject, "game object"));
  m_Queue.Add(Make(ClassID::Material, "material"));
  m_Queue.Add(Make(ClassID::TimeManager, "time manager"));
  m_Queue.AwakeFromLoad(kAwakeCreatedOrCloned);
  EXPECT_EQ((std::vector<std::string>{"time manager", "material", "game object", "behaviour"}),
            AwakenedTags());
  for (const Awakening& awakening : g_Awakened)
    EXPECT_EQ(kAwakeCreatedOrCloned, awakening.mode);
}

TEST_F(AwakeFromLoadQueueTest, ScriptBehavioursWakeByExecutionOrderThenLargerInstanceIDFirst) {
  Object& early = Make(ClassID::ScriptBehaviour, "early");  // made first: the larger (negative) ID
  Object& plainA = Make(ClassID::ScriptBehaviour, "plain a");
  Object& plainB = Make(ClassID::ScriptBehaviour, "plain b");
  Object& late = Make(ClassID::ScriptBehaviour, "late");
  Scripting::SetScriptExecutionOrder(early, -10);
  Scripting::SetScriptExecutionOrder(late, 5);
  for (Object* object : {&late, &plainA, &early, &plainB})
    m_Queue.Add(*object);
  m_Queue.AwakeFromLoad(kAwakeDefault);
  EXPECT_EQ((std::vector<std::string>{"early", "plain a", "plain b", "late"}), AwakenedTags());
}

TEST_F(AwakeFromLoadQueueTest, OtherBucketsKeepTheOrderOfAddition) {
  Object& first = Make(ClassID::Material, "first");
  Object& second = Make(ClassID::Material, "second");
  m_Queue.Add(second);
  m_Queue.Add(first);
  m_Queue.AwakeFromLoad(kAwakeDefault);
  EXPECT_EQ((std::vector<std::string>{"second", "first"}), AwakenedTags());
}

TEST_F(AwakeFromLoadQueueTest, SortedByIDVariantWakesEveryBucketInAscendingInstanceID) {
  Object& behaviourA = Make(ClassID::ScriptBehaviour, "behaviour a");
  Object& materialA = Make(ClassID::Material, "material a");
  Object& behaviourB = Make(ClassID::ScriptBehaviour, "behaviour b");
  Object& materialB = Make(ClassID::Material, "material b");
  Scripting::SetScriptExecutionOrder(behaviourA, -100);  // ignored by this variant
  for (Object* object : {&materialA, &behaviourA, &materialB, &behaviourB})
    m_Queue.Add(*object);
  m_Queue.AwakeFromLoadSortedByID(kAwakeAfterThreadedLoad);
  // Runtime IDs go down, so the later object has the smaller ID.
  EXPECT_EQ((std::vector<std::string>{"material b", "material a", "behaviour b", "behaviour a"}),
            AwakenedTags());
}

TEST_F(AwakeFromLoadQueueTest, ObjectDestroyedBeforeTheWakeUpIsSkipped) {
  m_Queue.Add(Make(ClassID::Material, "kept"));
  m_Queue.Add(Make(ClassID::Material, "destroyed"));
  m_Objects.back().reset();
  m_Queue.AwakeFromLoad(kAwakeDefault);
  m_Queue.AwakeFromLoadBucket(AwakeFromLoadQueue::kAssetsBucket, kAwakeDefault);
  EXPECT_EQ((std::vector<std::string>{"kept", "kept"}), AwakenedTags());
}

TEST_F(AwakeFromLoadQueueTest, ClearedBucketsWakeNothing) {
  m_Queue.Add(Make(ClassID::TimeManager, "manager"));
  m_Queue.Add(Make(ClassID::Material, "material"));
  m_Queue.ClearBucket(AwakeFromLoadQueue::kManagersBucket);
  EXPECT_TRUE(m_Queue.GetBucket(AwakeFromLoadQueue::kManagersBucket).empty());
  m_Queue.AwakeFromLoad(kAwakeDefault);
  EXPECT_EQ((std::vector<std::string>{"material"}), AwakenedTags());
  m_Queue.Clear();
  g_Awakened.clear();
  m_Queue.AwakeFromLoad(kAwakeDefault);
  EXPECT_TRUE(g_Awakened.empty());
}

TEST_F(AwakeFromLoadQueueTest, ObjectsFromTheLoadingThreadAreRegisteredWithTheirClass) {
  Object* loaded = Object::Produce(ClassID::Material, 4000, kMemBaseObject, kCreateObjectFromLoadingThread);
  ASSERT_NE(nullptr, loaded);
  ObjectHandle owner(loaded);
  EXPECT_EQ(nullptr, Object::IDToPointer(4000));
  m_Queue.Add(*loaded);
  EXPECT_EQ(1u, m_Queue.GetBucket(AwakeFromLoadQueue::kAssetsBucket).size());
  m_Queue.RegisterObjectsInInstanceIDMap();
  EXPECT_EQ(loaded, Object::IDToPointer(4000));
  EXPECT_EQ(ClassID::Material, loaded->GetClassID());
}

}  // namespace
