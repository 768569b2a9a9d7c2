#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/GenerateTypeTree.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Objects/PPtr.h"
#include "Tests/Runtime/Core/Serialize/SerializeTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

namespace {

// A test-only class on class ID 16, which no engine class uses, registered by hand.
class TestAsset : public Object {
 public:
  using Super = Object;
  static constexpr int kClassID = 16;
  static const char* GetClassStringStatic() { return "TestAsset"; }
  explicit TestAsset(MemLabel label) : Object(label) {}
  int GetClassIDVirtual() const override { return kClassID; }
  ORVEX_DECLARE_TRANSFER

 public:
  std::string m_Name;
  bool m_Enabled = false;
  PPtr<Object> m_Target;
  TaggedPtr<Object> m_Owner;
  std::vector<PPtr<TestAsset>> m_Links;
};

template <class TransferFunction>
void TestAsset::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(m_Name, "m_Name", 0x1);
  TRANSFER(m_Enabled);
  transfer.Align();
  transfer.Transfer(m_Target, "m_Target", kStrongReferenceFlag);
  TRANSFER(m_Owner);
  TRANSFER(m_Links);
}

ORVEX_IMPLEMENT_TRANSFER(TestAsset)

class ObjectReferences : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (Object::GetClassInfo(TestAsset::kClassID) != nullptr) return;
    Object::RegisterClassInfo(TestAsset::kClassID, ClassID::Object, "TestAsset", sizeof(TestAsset),
                              &ObjectRegistration::ProduceInstance<TestAsset>, false);
    Object::InitializeAllClasses();  // brings the new class into the derivation matrix
  }

  TestAsset* NewAsset() {
    m_Objects.emplace_back(Object::Produce(TestAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    return static_cast<TestAsset*>(m_Objects.back().get());
  }
  Object* NewObject(int classID) {
    m_Objects.push_back(ProduceForTest(classID));
    return m_Objects.back().get();
  }

  std::vector<ObjectHandle> m_Objects;
};

std::vector<uint8_t> WriteObject(Object& object, uint32_t options) {
  VectorCacheWriter writer(16);
  BinaryWriteTransfer transfer(options);
  transfer.GetCachedWriter().InitWrite(writer);
  object.TransferWrite(transfer);
  transfer.GetCachedWriter().CompleteWriting();
  return writer.Bytes();
}

void ReadObject(Object& object, const std::vector<uint8_t>& bytes, uint32_t options) {
  MemoryBlocks blocks(bytes, 16);
  BinaryReadTransfer transfer(options);
  transfer.GetCachedReader().InitRead(blocks.Cacher(), 0, bytes.size());
  object.TransferRead(transfer);
  EXPECT_EQ(bytes.size(), transfer.GetCachedReader().End());
}

std::vector<uint8_t> Int32s(std::initializer_list<int32_t> values) {
  std::vector<uint8_t> bytes;
  for (int32_t value : values) {
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
  }
  return bytes;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> bytes;
  for (const auto& part : parts)
    bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

TEST_F(ObjectReferences, TypeTreeOfAnObjectNamesItsClassAndReferences) {
  TestAsset* asset = NewAsset();
  TypeTree tree;
  GenerateTypeTree(*asset, tree, 0);
  EXPECT_EQ("Base", tree.m_Name);
  EXPECT_EQ("TestAsset", tree.m_Type);
  EXPECT_EQ(0, tree.m_ByteOffset);
  const TypeTree* name = FindTypeTreeNode(tree, "m_Name");
  ASSERT_NE(nullptr, name);
  EXPECT_EQ(reinterpret_cast<char*>(&asset->m_Name) - reinterpret_cast<char*>(asset), name->m_ByteOffset);
  EXPECT_EQ(uint32_t(kAlignAfterFlag), FindTypeTreeNode(tree, "m_Enabled")->m_MetaFlag);

  const TypeTree* target = FindTypeTreeNode(tree, "m_Target");
  ASSERT_NE(nullptr, target);
  EXPECT_EQ("PPtr<Object>", target->m_Type);
  EXPECT_EQ(8, target->m_ByteSize);
  EXPECT_EQ(uint32_t(kStrongReferenceFlag) | 0x1u, FindTypeTreeNode(tree, "m_Target.m_PathID")->m_MetaFlag);
  EXPECT_EQ("int", FindTypeTreeNode(tree, "m_Target.m_FileID")->m_Type);
  EXPECT_EQ("PPtr<TestAsset>", FindTypeTreeNode(tree, "m_Links.Array.data")->m_Type);
}

TEST_F(ObjectReferences, BinaryFormWithInstanceIDs) {
  TestAsset* asset = NewAsset();
  Object* target = NewObject(ClassID::Mesh);
  TestAsset* link = NewAsset();
  asset->m_Name = "ab";
  asset->m_Enabled = true;
  asset->m_Target = target;
  asset->m_Owner = asset;
  asset->m_Links = {link, nullptr};
  const std::vector<uint8_t> expected = Concat({
      Bytes({2, 0, 0, 0, 'a', 'b', 0, 0, 1, 0, 0, 0}),
      Int32s({target->GetInstanceID(), 0, asset->GetInstanceID(), 0, 2, link->GetInstanceID(), 0, 0, 0}),
  });
  EXPECT_EQ(expected, WriteObject(*asset, 0));

  TestAsset* copy = NewAsset();
  ReadObject(*copy, expected, 0);
  EXPECT_EQ("ab", copy->m_Name);
  EXPECT_TRUE(copy->m_Enabled);
  EXPECT_EQ(target, copy->m_Target.Get());
  EXPECT_FALSE(copy->m_Owner.IsResolved());
  EXPECT_EQ(asset->GetInstanceID(), copy->m_Owner.GetInstanceID());
  EXPECT_EQ(asset, copy->m_Owner.Get());
  EXPECT_TRUE(copy->m_Owner.IsResolved());
  ASSERT_EQ(2u, copy->m_Links.size());
  EXPECT_EQ(link, copy->m_Links[0].Get());
  EXPECT_TRUE(copy->m_Links[1].IsNull());
}

TEST_F(ObjectReferences, BinaryFormWithPersistentReferences) {
  InMemoryPersistentManager manager;
  int32_t meshID = 0;
  manager.LocalIdentifierToInstanceID({0, 77}, meshID);
  TestAsset* asset = NewAsset();
  asset->m_Target = PPtr<Object>::FromInstanceID(meshID);
  asset->m_Owner = asset;  // a runtime object has no place in any file
  const std::vector<uint8_t> bytes = WriteObject(*asset, kPersistentReferences);
  EXPECT_EQ(Concat({Bytes({0, 0, 0, 0, 0, 0, 0, 0}), Int32s({0, 77, 0, 0, 0})}), bytes);

  auto external = Concat({Bytes({0, 0, 0, 0, 0, 0, 0, 0}), Int32s({0, 77, 2, 15, 0})});
  TestAsset* read = NewAsset();
  ReadObject(*read, external, kPersistentReferences);
  EXPECT_EQ(meshID, read->m_Target.GetInstanceID());
  EXPECT_GT(read->m_Owner.GetInstanceID(), meshID);  // a new identifier gets the next persistent ID
  EXPECT_EQ(0, read->m_Owner.GetInstanceID() % 2);
}

class ShiftIDs : public GenerateIDFunctor {
 public:
  int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override {
    seen.emplace_back(instanceID, metaFlags);
    return instanceID == 0 ? 0 : instanceID - 1000;
  }
  std::vector<std::pair<int32_t, uint32_t>> seen;
};

TEST_F(ObjectReferences, RemapVisitsEveryReferenceOfTheObject) {
  TestAsset* asset = NewAsset();
  asset->m_Target = PPtr<Object>::FromInstanceID(-40);
  asset->m_Owner.SetInstanceID(-42);
  asset->m_Links = {PPtr<TestAsset>::FromInstanceID(-44)};
  ShiftIDs functor;
  PPtrRemapTransfer transfer(functor, true);
  asset->TransferRemap(transfer);
  EXPECT_EQ((std::vector<std::pair<int32_t, uint32_t>>{{-40, kStrongReferenceFlag}, {-42, 0}, {-44, 0}}),
            functor.seen);
  EXPECT_EQ(-1040, asset->m_Target.GetInstanceID());
  EXPECT_EQ(-1042, asset->m_Owner.GetInstanceID());
  EXPECT_FALSE(asset->m_Owner.IsResolved());
  EXPECT_EQ(-1044, asset->m_Links[0].GetInstanceID());
}

TEST_F(ObjectReferences, ReferencesResolveOnlyToLiveObjectsOfTheirClass) {
  Object* mesh = NewObject(ClassID::Mesh);
  PPtr<Object> anyObject = mesh;
  PPtr<TestAsset> wrongClass = PPtr<TestAsset>::FromInstanceID(mesh->GetInstanceID());
  EXPECT_EQ(mesh, anyObject.Get());
  EXPECT_EQ(nullptr, wrongClass.Get());

  ObjectHandle doomed = ProduceForTest(ClassID::GameObject);
  TaggedPtr<Object> byID;
  byID.SetInstanceID(doomed->GetInstanceID());
  PPtr<Object> persistent = doomed.get();
  doomed.reset();
  EXPECT_TRUE(persistent.IsNull());
  EXPECT_EQ(nullptr, byID.Get());
  EXPECT_TRUE(byID.IsResolved());
  EXPECT_EQ(0, byID.GetInstanceID());

  TaggedPtr<Object> direct = mesh;
  EXPECT_TRUE(direct.IsResolved());
  EXPECT_EQ(mesh->GetInstanceID(), direct.GetInstanceID());
  TaggedPtr<Object> null;
  EXPECT_EQ(0, null.GetInstanceID());
  EXPECT_EQ(nullptr, null.Get());
}

}  // namespace
