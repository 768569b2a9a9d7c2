#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "Runtime/Core/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Objects/BlockMemoryCacheWriter.h"
#include "Runtime/Objects/CloneObject.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Objects/TransformTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestScriptingBridge.h"

namespace {

using testing::ElementsAre;

// Destroys an instantiated game object tree (or a lone copy) at the end of the test.
class ScopedCopy {
 public:
  explicit ScopedCopy(Object* copy)
      : m_Copy(copy), m_InstanceID(copy != nullptr ? copy->GetInstanceID() : 0) {}
  ~ScopedCopy() {
    Object* alive = Object::IDToPointer(m_InstanceID);
    if (alive == nullptr || alive != m_Copy) return;
    Orvex::Component* component = CastToComponent(alive);
    DestroyObjectImmediate(
        component != nullptr && component->GetGameObject() != nullptr ? component->GetGameObject() : alive);
  }
  ScopedCopy(const ScopedCopy&) = delete;
  ScopedCopy& operator=(const ScopedCopy&) = delete;
  Object* get() const { return m_Copy; }

 private:
  Object* m_Copy;
  int m_InstanceID;
};

LinkedComponent& LinkedOf(GameObject& gameObject) {
  return *static_cast<LinkedComponent*>(gameObject.QueryComponentExactClassID(LinkedComponent::kClassID));
}

GameObject& ChildObject(const Transform& transform, int index) {
  return *transform.GetChild(index)->GetGameObject();
}

// root ─┬─ left  (its linked component points at right's, and at the outside object)
//       └─ right (its linked component points at left's game object)
class Instantiation : public testing::Test {
 protected:
  Instantiation() {
    left.transform().SetParent(&root.transform(), kLocalPositionStays);
    right.transform().SetParent(&root.transform(), kLocalPositionStays);
    root.transform().SetLocalTRS(Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(2, 2, 2));
    left.transform().SetLocalPosition(Vector3f(0, 1, 0));
    LinkedComponent& rightLink = AddLinkedComponent(*right, left.get(), 2);
    AddLinkedComponent(*left, &rightLink, 1);
    AddLinkedComponent(*root, outside.get(), 0);
    LinkedComponent::AwakeHook() = [this](LinkedComponent& component, int awakeMode) {
      awakes.push_back(std::to_string(component.value) + " " + std::to_string(awakeMode));
    };
  }
  ~Instantiation() override { LinkedComponent::AwakeHook() = nullptr; }

  ScopedGameObject outside{"Outside"};
  ScopedGameObject root{"Cube"};
  ScopedGameObject left{"Left"};
  ScopedGameObject right{"Right"};
  std::vector<std::string> awakes;
};

TEST_F(Instantiation, CopiesTheTreeAndRedirectsReferencesInsideIt) {
  ScopedCopy scoped(Instantiate(*root));
  auto* copy = CastToGameObject(scoped.get());
  ASSERT_NE(nullptr, copy);
  EXPECT_STREQ("Cube(Clone)", copy->GetName());
  EXPECT_LT(copy->GetInstanceID(), 0);
  EXPECT_TRUE(copy->IsActive());

  Transform& copyTransform = *copy->GetTransform();
  EXPECT_EQ(nullptr, copyTransform.GetParent());
  EXPECT_EQ(Vector3f(1, 2, 3), copyTransform.GetLocalPosition());
  EXPECT_EQ(Vector3f(2, 2, 2), copyTransform.GetLocalScale());
  ASSERT_EQ(2, copyTransform.GetChildrenCount());
  GameObject& leftCopy = ChildObject(copyTransform, 0);
  GameObject& rightCopy = ChildObject(copyTransform, 1);
  EXPECT_STREQ("Left", leftCopy.GetName());  // only the instantiated object is renamed
  EXPECT_EQ(&copyTransform, leftCopy.GetTransform()->GetParent());
  EXPECT_TRUE(NearlyEqual(Vector3f(1, 4, 3), leftCopy.GetTransform()->GetPosition()));

  // References inside the tree name the copies; the one outside still names the original.
  EXPECT_EQ(&LinkedOf(rightCopy), LinkedOf(leftCopy).target.Get());
  EXPECT_EQ(&leftCopy, LinkedOf(rightCopy).target.Get());
  EXPECT_EQ(outside.get(), LinkedOf(*copy).target.Get());
  EXPECT_EQ(2, LinkedOf(rightCopy).value);
  EXPECT_EQ(&rightCopy, LinkedOf(rightCopy).GetGameObject());

  // The sources are untouched.
  EXPECT_EQ(left.get(), LinkedOf(*right).target.Get());
  EXPECT_EQ(2, root.transform().GetChildrenCount());
  EXPECT_STREQ("Cube", root->GetName());

  // Every copy woke once, as a copy, in the order of the sources' IDs.
  EXPECT_THAT(awakes, ElementsAre("0 4", "1 4", "2 4"));
}

TEST_F(Instantiation, ACopyOfACopyIsRenamedAgain) {
  ScopedCopy first(Instantiate(*root));
  ScopedCopy second(Instantiate(*first.get()));
  EXPECT_STREQ("Cube(Clone)(Clone)", second.get()->GetName());
}

TEST_F(Instantiation, AComponentOfAChildCopiesThatChildsSubtreeOnly) {
  ScopedGameObject grandchild("Grandchild");
  grandchild.transform().SetParent(&right.transform(), kLocalPositionStays);
  ScopedCopy scoped(Instantiate(LinkedOf(*right)));
  auto* copy = static_cast<LinkedComponent*>(scoped.get());
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(LinkedComponent::kClassID, copy->GetClassID());
  GameObject& copyObject = *copy->GetGameObject();
  EXPECT_STREQ("Right(Clone)", copyObject.GetName());
  EXPECT_EQ(nullptr, copyObject.GetTransform()->GetParent());
  ASSERT_EQ(1, copyObject.GetTransform()->GetChildrenCount());
  EXPECT_STREQ("Grandchild", ChildObject(*copyObject.GetTransform(), 0).GetName());
  EXPECT_EQ(left.get(), copy->target.Get());  // left was not copied
  EXPECT_THAT(awakes, ElementsAre("2 4"));
}

TEST_F(Instantiation, PlacedCopiesAreInPlaceBeforeTheyWake) {
  const Quaternionf turn = EulerToQuaternion(Vector3f(0, 1.5707964f, 0));
  std::vector<Vector3f> seen;
  LinkedComponent::AwakeHook() = [&seen](LinkedComponent& component, int) {
    seen.push_back(component.GetGameObject()->GetTransform()->GetPosition());
  };
  ScopedCopy scoped(InstantiateAt(LinkedOf(*left), Vector3f(10, 0, 0), turn * 3.0f));
  auto* copy = static_cast<LinkedComponent*>(scoped.get());
  ASSERT_NE(nullptr, copy);
  Transform& placed = *copy->GetGameObject()->GetTransform();
  EXPECT_THAT(seen, ElementsAre(Vector3f(10, 0, 0)));
  EXPECT_NEAR(1.0f, Magnitude(placed.GetLocalRotation()), 1e-6f);
  EXPECT_TRUE(SameRotation(turn, placed.GetRotation()));
  EXPECT_STREQ("Left(Clone)", copy->GetName());
}

TEST(InstantiationOfAssets, AnAssetIsCopiedAloneAndNamed) {
  ObjectHandle material = ProduceForTest(ClassID::Material);
  material->SetName("Metal");
  material->SetHideFlags(3);
  ScopedCopy copy(Instantiate(*material));
  ASSERT_NE(nullptr, copy.get());
  EXPECT_EQ(ClassID::Material, copy.get()->GetClassID());
  EXPECT_STREQ("Metal(Clone)", copy.get()->GetName());
  EXPECT_EQ(0, copy.get()->GetHideFlags());
  EXPECT_STREQ("Metal", material->GetName());

  ScopedCopy placed(InstantiateAt(*material, Vector3f(1, 1, 1), Quaternionf::identity));
  EXPECT_STREQ("Metal(Clone)", placed.get()->GetName());
}

TEST(InstantiationOfAssets, AGameObjectWithoutATransformKeepsItsComponents) {
  ObjectHandle loose = ProduceForTest(ClassID::GameObject);
  auto& gameObject = static_cast<GameObject&>(*loose);
  gameObject.SetName("Loose");
  LinkedComponent& component = AddLinkedComponent(gameObject, &gameObject, 5);
  ScopedCopy scoped(Instantiate(gameObject));
  auto* copy = CastToGameObject(scoped.get());
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(nullptr, copy->GetTransform());
  ASSERT_EQ(1, copy->GetComponentCount());
  EXPECT_EQ(copy, LinkedOf(*copy).target.Get());
  EXPECT_EQ(5, LinkedOf(*copy).value);
  gameObject.RemoveComponentAtIndex(0);
  DestroyObjectForTest(&component);
}

TEST(InstantiationOfScripts, TheCopyRunsTheSourcesScript) {
  TestScriptingBridge bridge;
  ScriptingClassPtr klass = MakeManagedClass("Game", "Spawner");
  ScopedGameObject object("Scripted");
  auto* behaviour = static_cast<Orvex::Component*>(
      Object::Produce(ClassID::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
  object->AddComponentInternal(behaviour);
  ObjectHandle script = ProduceForTest(ClassID::ScriptAsset);
  Scripting::SetScriptAssetInfo(*script, {klass, 0, false});
  Scripting::SetScript(*behaviour, script.get());

  ScopedCopy copy(Instantiate(*behaviour));
  ASSERT_NE(nullptr, copy.get());
  EXPECT_EQ(ClassID::ScriptBehaviour, copy.get()->GetClassID());
  EXPECT_EQ(script.get(), Scripting::GetScriptBehaviourScript(*copy.get()));
  EXPECT_EQ(klass, Scripting::GetScriptBehaviourClass(*copy.get()));
  EXPECT_STREQ("Scripted(Clone)", copy.get()->GetName());
}

TEST(TempRemapTable, StaysSortedWithEachSourceOnce) {
  TempRemapTable table;
  for (int32_t source : {-20, 40, -100, 8, 40})
    table.Insert(source, source - 1);
  EXPECT_FALSE(table.Insert(8, 99));
  std::vector<int32_t> sources;
  for (const ClonePair& pair : table)
    sources.push_back(pair.source);
  EXPECT_THAT(sources, ElementsAre(-100, -20, 8, 40));
  EXPECT_EQ(7, table.FindCopy(8));
  EXPECT_EQ(0, table.FindCopy(9));

  RemapFunctorTempRemapTable remap(table);
  EXPECT_EQ(-101, remap.GenerateInstanceID(-100, 0));
  EXPECT_EQ(12, remap.GenerateInstanceID(12, 0));
}

// Copies are made in walk order, so sources arrive descending, interleaved or repeated: reads still see
// every source once, in ascending order.
TEST(TempRemapTable, SortsThousandsOfSourcesInAnyArrivalOrder) {
  TempRemapTable table;
  constexpr int32_t kCount = 4000;
  for (int32_t i = 0; i < kCount; ++i) {
    const int32_t source = i % 3 == 0 ? -12 - 2 * i : 10000 + 2 * (kCount - i);
    ASSERT_TRUE(table.Insert(source, source - 1));
    EXPECT_TRUE(table.Contains(source));
  }
  EXPECT_FALSE(table.Insert(-12, 0));
  ASSERT_EQ(static_cast<size_t>(kCount), table.size());
  EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                             [](const ClonePair& a, const ClonePair& b) { return a.source < b.source; }));
  EXPECT_TRUE(std::adjacent_find(table.begin(), table.end(), [](const ClonePair& a, const ClonePair& b) {
                return a.source == b.source;
              }) == table.end());
  EXPECT_EQ(-13, table.FindCopy(-12));
  EXPECT_EQ(10000 + 2 * kCount - 3, table.FindCopy(10000 + 2 * kCount - 2));
  EXPECT_EQ(0, table.FindCopy(-14));  // i = 1 took the other form
}

TEST(BlockMemoryCacheWriter, BlocksFollowTheWrittenSize) {
  BlockMemoryCacheWriter writer(kMemTempAlloc);
  EXPECT_EQ(256u, writer.GetCacheSize());
  EXPECT_EQ("MemoryStream", writer.GetPathName());
  uint8_t* begin = nullptr;
  uint8_t* end = nullptr;
  writer.LockCacheBlock(3, &begin, &end);
  EXPECT_EQ(4u, writer.GetBlockCount());
  EXPECT_EQ(256, end - begin);
  EXPECT_EQ(1, writer.GetLockCount());
  writer.UnlockCacheBlock(3);
  EXPECT_EQ(0, writer.GetLockCount());

  struct Case {
    size_t size;
    size_t blocks;
  };
  for (const Case& c : {Case{600, 3}, Case{0, 1}, Case{256, 2}, Case{2000, 8}}) {
    EXPECT_TRUE(writer.CompleteWriting(c.size));
    EXPECT_EQ(c.size, writer.GetFileLength());
    EXPECT_EQ(c.blocks, writer.GetBlockCount()) << c.size;
  }

  LogCapture log;
  EXPECT_EQ(nullptr, writer.GetAddressOfMemory());
  EXPECT_TRUE(log.Contains("GetAddressOfMemory called on CacheWriterBase which does not support it"));
}

TEST(BlockMemoryCacheWriter, ObjectsLargerThanABlockSurviveTheStream) {
  ScopedGameObject object("Long");
  const std::string name(1000, 'n');
  object->SetName(name.c_str());
  ScopedCopy copy(Instantiate(*object));
  EXPECT_EQ(name + "(Clone)", copy.get()->GetName());
}

}  // namespace
