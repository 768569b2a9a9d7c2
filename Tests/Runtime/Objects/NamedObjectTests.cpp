#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Objects/GenerateTypeTree.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

namespace {

std::vector<uint8_t> WriteBytes(Object& object) {
  DynamicArray<uint8_t> data;
  WriteObjectToVector(object, data);
  return std::vector<uint8_t>(data.begin(), data.end());
}

TEST(NamedObject, IsAbstractAndItsAssetsStartWithoutAName) {
  EXPECT_EQ(nullptr, Object::Produce(ClassID::NamedObject, 0, kMemBaseObject, kCreateObjectDefault));
  for (int classID : {ClassID::Material, ClassID::Mesh, ClassID::Texture2D, ClassID::AudioClip}) {
    SCOPED_TRACE(Object::ClassIDToString(classID));
    ObjectHandle asset = ProduceForTest(classID);
    ASSERT_NE(nullptr, asset);
    EXPECT_TRUE(Object::IsDerivedFrom(classID, ClassID::NamedObject));
    EXPECT_STREQ("", asset->GetName());
  }
}

TEST(NamedObject, SettingTheSameNameKeepsTheStoredCopy) {
  ObjectHandle material = ProduceForTest(ClassID::Material);
  material->SetName("Grass");
  const char* stored = material->GetName();
  EXPECT_STREQ("Grass", stored);
  material->SetName(std::string("Grass").c_str());
  EXPECT_EQ(stored, material->GetName());
  material->SetName("Stone");
  EXPECT_STREQ("Stone", material->GetName());
  material->SetName(nullptr);
  EXPECT_STREQ("", material->GetName());
}

TEST(NamedObject, NameBytesArePinned) {
  struct NameCase {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const NameCase cases[] = {
      {"Grass", {0x05, 0, 0, 0, 'G', 'r', 'a', 's', 's', 0, 0, 0}},
      {"", {0, 0, 0, 0}},
      {"Rock", {0x04, 0, 0, 0, 'R', 'o', 'c', 'k'}},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectHandle source = ProduceForTest(ClassID::Material);
    source->SetName(c.name);
    EXPECT_EQ(c.bytes, WriteBytes(*source));

    // Reading the bytes into another asset and writing it again gives them back.
    DynamicArray<uint8_t> data;
    for (uint8_t byte : c.bytes)
      data.push_back(byte);
    ObjectHandle copy = ProduceForTest(ClassID::Mesh);
    ReadObjectFromVector(*copy, data);
    EXPECT_STREQ(c.name, copy->GetName());
    EXPECT_EQ(c.bytes, WriteBytes(*copy));
  }
}

TEST(NamedObject, TypeTreeDescribesTheName) {
  ObjectHandle material = ProduceForTest(ClassID::Material);
  TypeTree tree;
  GenerateTypeTree(*material, tree, 0);
  EXPECT_EQ("Base", std::string(tree.m_Name.c_str()));
  EXPECT_EQ("Material", std::string(tree.m_Type.c_str()));
  const TypeTree* name = FindTypeTreeNode(tree, "m_Name");
  ASSERT_NE(nullptr, name);
  EXPECT_EQ("string", std::string(name->m_Type.c_str()));
  EXPECT_EQ(0x1u, name->m_MetaFlag & 0x1u);
  const TypeTree* characters = FindTypeTreeNode(tree, "m_Name.Array.data");
  ASSERT_NE(nullptr, characters);
  EXPECT_EQ("char", std::string(characters->m_Type.c_str()));
  EXPECT_EQ(1, characters->m_ByteSize);
  EXPECT_EQ(-1, name->m_ByteSize);
}

}  // namespace
