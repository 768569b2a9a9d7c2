#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Objects/GenerateTypeTree.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Objects/TransformTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

using testing::ElementsAre;
using testing::Pair;

Transform& AsTransform(const ObjectHandle& handle) {
  return static_cast<Transform&>(*handle);
}

ObjectHandle ProduceTransform() {
  return ProduceForTest(ClassID::Transform);
}

// Unresolved links of a detached transform must not be followed when it is freed; they are dropped first.
void DropLinks(Transform& transform) {
  transform.GetChildrenInternal().clear();
  transform.SetParentInternal(nullptr);
}

TEST(TransformSerialization, WithoutComponentLinksOnlyTheTenValuesAreWritten) {
  ScopedGameObject object("Saved");
  object.transform().SetLocalTRS(Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(1, 1, 1));
  // rotation x, y, z, w, position x, y, z, scale x, y, z as little-endian float32
  const std::vector<uint8_t> golden =
      Bytes({0, 0, 0, 0,    0, 0, 0,    0,    0, 0, 0,    0,    0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F,
             0, 0, 0, 0x40, 0, 0, 0x40, 0x40, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F});
  EXPECT_EQ(golden, WriteObjectBytes(object.transform(), kSkipComponentLinks));
}

TEST(TransformSerialization, TheFullFormCarriesGameObjectChildrenAndParent) {
  ScopedGameObject parent("Parent");
  ScopedGameObject object("Object");
  ScopedGameObject first("First");
  ScopedGameObject second("Second");
  object.transform().SetParent(&parent.transform(), kLocalPositionStays);
  first.transform().SetParent(&object.transform(), kLocalPositionStays);
  second.transform().SetParent(&object.transform(), kLocalPositionStays);
  const Quaternionf rotation(0.5f, 0.5f, 0.5f, 0.5f);
  object.transform().SetLocalTRS(Vector3f(-1, 0.25f, 8), rotation, Vector3f(2, 3, 4));

  TransformFields expected;
  expected.gameObject = object.InstanceID();
  expected.rotation = rotation;
  expected.position = Vector3f(-1, 0.25f, 8);
  expected.scale = Vector3f(2, 3, 4);
  expected.children = {first.transform().GetInstanceID(), second.transform().GetInstanceID()};
  expected.father = parent.transform().GetInstanceID();
  EXPECT_EQ(TransformBytes(expected), WriteObjectBytes(object.transform()));
}

TEST(TransformSerialization, ReadingStoresLinksByIDAndClassifiesTheScale) {
  ScopedGameObject owner("Owner");
  ScopedGameObject parent("Parent");
  ScopedGameObject child("Child");
  ObjectHandle handle = ProduceTransform();
  Transform& transform = AsTransform(handle);
  TransformFields fields;
  fields.gameObject = owner.InstanceID();
  fields.position = Vector3f(4, 5, 6);
  fields.scale = Vector3f(2, 2, 2);
  fields.children = {child.transform().GetInstanceID()};
  fields.father = parent.transform().GetInstanceID();
  const std::vector<uint8_t> bytes = TransformBytes(fields);
  EXPECT_EQ(bytes.size(), ReadObjectBytes(transform, bytes));

  EXPECT_EQ(Vector3f(4, 5, 6), transform.GetLocalPosition());
  EXPECT_EQ(1, transform.GetLocalTransformType());
  ASSERT_EQ(1, transform.GetChildrenCount());
  EXPECT_FALSE(transform.GetChildrenInternal()[0].IsResolved());  // resolved when first followed
  EXPECT_EQ(&child.transform(), transform.GetChild(0));
  EXPECT_TRUE(transform.GetChildrenInternal()[0].IsResolved());
  EXPECT_EQ(&parent.transform(), transform.GetParent());
  EXPECT_EQ(owner.get(), transform.GetGameObject());
  DropLinks(transform);
}

TEST(TransformSerialization, ReadingWithoutComponentLinksLeavesTheLinksAlone) {
  GameObjectChain chain(3);
  Transform& middle = chain.Transform(1);
  TransformFields fields;
  fields.position = Vector3f(7, 7, 7);
  fields.scale = Vector3f(1, 2, 3);
  EXPECT_EQ(40u, ReadObjectBytes(middle, TransformValueBytes(fields), kSkipComponentLinks));
  EXPECT_EQ(Vector3f(7, 7, 7), middle.GetLocalPosition());
  EXPECT_EQ(2, middle.GetLocalTransformType());
  EXPECT_EQ(&chain.Transform(0), middle.GetParent());
  ASSERT_EQ(1, middle.GetChildrenCount());
  EXPECT_EQ(&chain.Transform(2), middle.GetChild(0));
}

TEST(TransformSerialization, AChildCountTheDataCannotHoldAllocatesNothing) {
  LogCapture log;
  ObjectHandle handle = ProduceTransform();
  Transform& transform = AsTransform(handle);
  std::vector<uint8_t> bytes = TransformBytes(TransformFields{});
  const size_t countOffset = 8 + 40;
  bytes[countOffset + 3] = 0x10;  // 268 million children in 8 bytes
  ReadObjectBytes(transform, bytes);
  EXPECT_EQ(0, transform.GetChildrenCount());
  EXPECT_EQ(nullptr, transform.GetParent());
  EXPECT_TRUE(log.Contains("Position out of bounds"));
}

TEST(TransformSerialization, TypeTree) {
  ScopedGameObject object("Described");
  TypeTree tree;
  GenerateTypeTree(object.transform(), tree, 0);
  EXPECT_EQ("Transform", std::string(tree.m_Type.c_str()));
  struct Field {
    const char* path;
    const char* type;
    uint32_t metaFlags;
  };
  const Field fields[] = {
      {"m_GameObject", "PPtr<GameObject>", 0x10041},
      {"m_LocalRotation", "Quaternionf", 0x800},
      {"m_LocalRotation.w", "float", 0x800},
      {"m_LocalPosition", "Vector3f", 0x800},
      {"m_LocalScale.z", "float", 0x800},
      {"m_Children", "vector", 0x10041},
      {"m_Children.Array.data", "PPtr<Transform>", 0x10041},
      {"m_Father", "PPtr<Transform>", 0x10001},
      {"m_Father.m_PathID", "int", 0x10001},
  };
  std::vector<std::string> order;
  for (const TypeTree& child : tree.m_Children)
    order.emplace_back(child.m_Name.c_str());
  EXPECT_THAT(order, ElementsAre("m_GameObject", "m_LocalRotation", "m_LocalPosition", "m_LocalScale",
                                 "m_Children", "m_Father"));
  for (const Field& field : fields) {
    const TypeTree* node = FindTypeTreeNode(tree, field.path);
    ASSERT_NE(nullptr, node) << field.path;
    EXPECT_EQ(field.type, std::string(node->m_Type.c_str())) << field.path;
    EXPECT_EQ(field.metaFlags, node->m_MetaFlag & field.metaFlags) << field.path;
  }

  TypeTree skipping;
  GenerateTypeTree(object.transform(), skipping, kSkipComponentLinks);
  order.clear();
  for (const TypeTree& child : skipping.m_Children)
    order.emplace_back(child.m_Name.c_str());
  EXPECT_THAT(order, ElementsAre("m_LocalRotation", "m_LocalPosition", "m_LocalScale"));
}

// Answers +1000 for every ID and records the meta flags each reference was visited with.
class ShiftingFunctor : public GenerateIDFunctor {
 public:
  int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override {
    visited.emplace_back(instanceID, metaFlags);
    return instanceID == 0 ? 0 : instanceID + 1000;
  }
  std::vector<std::pair<int32_t, uint32_t>> visited;
};

TEST(TransformSerialization, RemappingVisitsEveryLinkAndWritesBackTaggedIDs) {
  ObjectHandle handle = ProduceTransform();
  Transform& transform = AsTransform(handle);
  TransformFields fields;
  fields.gameObject = 20;
  fields.children = {40, 42};
  fields.father = 60;
  ReadObjectBytes(transform, TransformBytes(fields));

  ShiftingFunctor functor;
  PPtrRemapTransfer remap(functor, true);
  transform.TransferRemap(remap);
  EXPECT_THAT(functor.visited,
              ElementsAre(Pair(20, 0x10041u), Pair(40, 0x10041u), Pair(42, 0x10041u), Pair(60, 0x10001u)));
  EXPECT_EQ(1040, transform.GetChildrenInternal()[0].GetInstanceID());
  EXPECT_EQ(1042, transform.GetChildrenInternal()[1].GetInstanceID());
  EXPECT_FALSE(transform.GetChildrenInternal()[1].IsResolved());
  EXPECT_EQ(1020, transform.GetGameObjectInstanceID());

  ShiftingFunctor skipping;
  PPtrRemapTransfer remapWithoutLinks(skipping, true, kSkipComponentLinks);
  transform.TransferRemap(remapWithoutLinks);
  EXPECT_TRUE(skipping.visited.empty());
  DropLinks(transform);
}

}  // namespace
