#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Objects/GenerateTypeTree.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Runtime/Objects/TextAsset.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

namespace {

std::vector<uint8_t> WriteTextAsset(Object& object) {
  DynamicArray<uint8_t> data;
  WriteObjectToVector(object, data);
  return std::vector<uint8_t>(data.begin(), data.end());
}

TextAsset& AsText(ObjectHandle& handle) {
  return *static_cast<TextAsset*>(handle.get());
}

// The name, the text and the path, each an int32 length, the bytes and padding to four bytes.
TEST(TextAsset, TextAndPathFollowTheNameAsPaddedStrings) {
  ObjectHandle asset = ProduceForTest(ClassID::TextAsset);
  ASSERT_NE(nullptr, asset);
  asset->SetName("a");
  AsText(asset).SetScript("xyz");
  AsText(asset).SetPathName("p");
  const std::vector<uint8_t> expected = {1,   0,   0,   0, 'a', 0, 0, 0, 3,   0, 0, 0,
                                         'x', 'y', 'z', 0, 1,   0, 0, 0, 'p', 0, 0, 0};
  EXPECT_EQ(expected, WriteTextAsset(*asset));
  EXPECT_EQ("", AsText(asset).GetScriptClassName());
}

TEST(TextAsset, ReadingKeepsEveryByteOfTheTextZerosIncluded) {
  const std::string text("a\0b\0\0c", 6);
  ObjectHandle source = ProduceForTest(ClassID::TextAsset);
  AsText(source).SetScript(text);
  DynamicArray<uint8_t> data;
  WriteObjectToVector(*source, data);

  ObjectHandle copy = ProduceForTest(ClassID::TextAsset);
  ReadObjectFromVector(*copy, data);
  EXPECT_EQ(text, AsText(copy).GetScript());
  EXPECT_EQ("", AsText(copy).GetPathName());
}

TEST(TextAsset, TypeTreeListsTheTextBeforeThePath) {
  ObjectHandle asset = ProduceForTest(ClassID::TextAsset);
  TypeTree tree;
  GenerateTypeTree(*asset, tree, 0);
  EXPECT_EQ("TextAsset", std::string(tree.m_Type.c_str()));
  std::vector<std::string> fields;
  for (const TypeTree& child : tree.m_Children)
    fields.emplace_back(child.m_Name.c_str());
  EXPECT_EQ((std::vector<std::string>{"m_Name", "m_Script", "m_PathName"}), fields);
  for (const char* name : {"m_Script", "m_PathName"}) {
    SCOPED_TRACE(name);
    const TypeTree* field = FindTypeTreeNode(tree, name);
    ASSERT_NE(nullptr, field);
    EXPECT_EQ("string", std::string(field->m_Type.c_str()));
    EXPECT_EQ(0x1u, field->m_MetaFlag & 0x1u);
  }
}

}  // namespace
