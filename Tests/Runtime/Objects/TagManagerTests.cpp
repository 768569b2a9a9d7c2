#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Objects/GenerateTypeTree.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Runtime/Objects/TagManager.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

struct SortingLayer {
  std::string name;
  uint32_t userID;
  uint32_t uniqueID;
};

// The binary image of a tag manager, built field by field as the file holds it.
class TagManagerBytes {
 public:
  TagManagerBytes& Tags(const std::vector<std::string>& tags) {
    Int(static_cast<int32_t>(tags.size()));
    for (const std::string& tag : tags)
      String(tag);
    return *this;
  }
  // Layer names 0 to 31; missing ones are empty.
  TagManagerBytes& Layers(const std::vector<std::pair<int, std::string>>& named) {
    std::string layers[kLayerCount];
    for (const auto& [index, name] : named)
      layers[index] = name;
    for (const std::string& layer : layers)
      String(layer);
    return *this;
  }
  TagManagerBytes& SortingLayers(const std::vector<SortingLayer>& entries) {
    Int(static_cast<int32_t>(entries.size()));
    for (const SortingLayer& entry : entries) {
      String(entry.name);
      Int(static_cast<int32_t>(entry.userID));
      Int(static_cast<int32_t>(entry.uniqueID));
    }
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

 private:
  void Int(int32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
      m_Bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
  }
  void String(const std::string& text) {
    Int(static_cast<int32_t>(text.size()));
    m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
    while (m_Bytes.size() % 4 != 0)
      m_Bytes.push_back(0);
  }
  std::vector<uint8_t> m_Bytes;
};

void CopyToArray(const std::vector<uint8_t>& bytes, DynamicArray<uint8_t>& array) {
  array.resize_uninitialized(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i)
    array[i] = bytes[i];
}

std::vector<uint8_t> ToVector(const DynamicArray<uint8_t>& array) {
  return std::vector<uint8_t>(array.begin(), array.end());
}

class TagManagerTest : public testing::Test {
 protected:
  TagManagerTest() : m_Manager(ProduceManagerInSlot(ClassID::TagManager, ManagerContext::kTagManager)) {
    RegisterDefaultTagsAndLayerMasks();
  }

  TagManager& Manager() { return static_cast<TagManager&>(*m_Manager); }
  void Read(const TagManagerBytes& bytes) {
    DynamicArray<uint8_t> array;
    CopyToArray(bytes.Bytes(), array);
    ReadObjectFromVector(Manager(), array);
  }
  std::vector<uint8_t> Write() {
    DynamicArray<uint8_t> array;
    WriteObjectToVector(Manager(), array);
    return ToVector(array);
  }

  ObjectHandle m_Manager;
};

TEST_F(TagManagerTest, DefaultTagsAndLayers) {
  EXPECT_EQ(6, StringToTag("Player"));
  EXPECT_EQ(5, StringToTag("MainCamera"));
  EXPECT_EQ(7, StringToTag("GameController"));
  EXPECT_EQ(-1, StringToTag("Enemy"));
  EXPECT_EQ("Untagged", TagToString(0));
  EXPECT_EQ("EditorOnly", TagToString(3));
  EXPECT_EQ("", TagToString(4));
  EXPECT_EQ(-1, StringToTag(""));

  EXPECT_EQ(4, NameToLayer("Water"));
  EXPECT_EQ(2, NameToLayer("Ignore Raycast"));
  EXPECT_EQ(5, NameToLayer("UI"));
  EXPECT_EQ(-1, NameToLayer(""));
  EXPECT_EQ("Default", LayerToName(0));
  EXPECT_EQ("", LayerToName(3));
  EXPECT_EQ("", LayerToName(31));

  ASSERT_EQ(1u, Manager().GetSortingLayers().size());
  EXPECT_EQ("Default", Manager().GetSortingLayers()[0].name);
}

TEST_F(TagManagerTest, LayerIndexOutsideTheTableIsReportedAndGivesTheEmptyName) {
  for (int layer : {32, -1, 1000}) {
    SCOPED_TRACE(layer);
    LogCapture log;
    EXPECT_EQ("", LayerToName(layer));
    EXPECT_TRUE(log.Contains("Layer index out of bounds"));
  }
}

TEST_F(TagManagerTest, DuplicatesAreLoggedAndTheFirstRegistrationStays) {
  LogCapture log;
  RegisterTag(20005, "Player");
  EXPECT_TRUE(log.Contains("Default GameObject Tag: Player already registered"));
  EXPECT_EQ(6, StringToTag("Player"));
  EXPECT_EQ("Player", TagToString(20005));  // the value was new

  log.Clear();
  RegisterTag(6, "Hero");
  EXPECT_TRUE(log.Contains("Default GameObject Tag for name: Hero already registered"));
  EXPECT_EQ("Player", TagToString(6));
  EXPECT_EQ(6, StringToTag("Hero"));  // the name was new

  log.Clear();
  RegisterLayer(4, "Lava");
  EXPECT_TRUE(log.Contains("Default GameObject BitMask for name: Lava already registered"));
  EXPECT_EQ("Water", LayerToName(4));
  EXPECT_EQ(4, NameToLayer("Lava"));
  for (const LogCapture::Line& line : log.Lines())
    EXPECT_EQ(ConsoleLevelForMode(kModeLog), line.level);
}

TEST_F(TagManagerTest, ReadingAddsTheProjectTagsAndUserLayers) {
  LogCapture log;
  Read(TagManagerBytes()
           .Tags({"Enemy", "Pickup", ""})
           .Layers({{0, "Renamed"}, {3, "Three"}, {8, "Ground"}, {9, "Water"}})
           .SortingLayers({}));
  EXPECT_EQ(20000, StringToTag("Enemy"));
  EXPECT_EQ(20001, StringToTag("Pickup"));
  EXPECT_EQ("Pickup", TagToString(20001));
  EXPECT_EQ(6, StringToTag("Player"));
  // Built-in layer names always come from the defaults.
  EXPECT_EQ("Default", LayerToName(0));
  EXPECT_EQ(-1, NameToLayer("Renamed"));
  EXPECT_EQ("", LayerToName(3));
  EXPECT_EQ(8, NameToLayer("Ground"));
  // A user layer named like a built-in one keeps the built-in index for the name.
  EXPECT_TRUE(log.Contains("Default GameObject BitMask: Water already registered"));
  EXPECT_EQ(4, NameToLayer("Water"));
  EXPECT_EQ("Water", LayerToName(9));
  // Empty names register too: the list's last tag, and the first unnamed user layer.
  EXPECT_EQ(20002, StringToTag(""));
  EXPECT_EQ(10, NameToLayer(""));
}

TEST_F(TagManagerTest, ReadingStartsFromTheDefaults) {
  Read(TagManagerBytes().Tags({"Enemy"}).Layers({{8, "Ground"}}).SortingLayers({}));
  Read(TagManagerBytes().Tags({"Pickup"}).Layers({}).SortingLayers({}));
  EXPECT_EQ(-1, StringToTag("Enemy"));
  EXPECT_EQ(20000, StringToTag("Pickup"));
  EXPECT_EQ(-1, NameToLayer("Ground"));
  EXPECT_EQ("", LayerToName(8));
}

TEST_F(TagManagerTest, WritingGivesTheProjectTagsEndingWithAnEmptyOne) {
  // From the defaults: one empty tag, the built-in layer names, the default sorting layer.
  const std::vector<uint8_t> defaults =
      TagManagerBytes()
          .Tags({""})
          .Layers({{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}})
          .SortingLayers({{"Default", 0, 0}})
          .Bytes();
  EXPECT_EQ(defaults, Write());

  const TagManagerBytes project = TagManagerBytes()
                                      .Tags({"Enemy", "Pickup", ""})
                                      .Layers({{0, "Default"},
                                               {1, "TransparentFX"},
                                               {2, "Ignore Raycast"},
                                               {4, "Water"},
                                               {5, "UI"},
                                               {8, "Ground"}})
                                      .SortingLayers({{"Default", 0, 0}, {"Front", 7, 12}});
  Read(project);
  EXPECT_EQ(project.Bytes(), Write());

  // A list whose last tag is named gets the empty one appended.
  Read(TagManagerBytes().Tags({"Enemy"}).Layers({}).SortingLayers({}));
  RegisterTag(30001, "Beyond");  // outside the project range: not written
  const std::vector<uint8_t> written = Write();
  const std::vector<uint8_t> expectedTags = TagManagerBytes().Tags({"Enemy", ""}).Bytes();
  ASSERT_GE(written.size(), expectedTags.size());
  EXPECT_EQ(expectedTags, std::vector<uint8_t>(written.begin(), written.begin() + expectedTags.size()));
}

TEST_F(TagManagerTest, SortingLayerValuesCountFromTheDefaultLayer) {
  Read(TagManagerBytes().Tags({}).Layers({}).SortingLayers(
      {{"Back", 5, 11}, {"Default", 0, 0}, {"Front", 7, 12}}));
  EXPECT_EQ(1, Manager().GetDefaultSortingLayerIndex());
  EXPECT_EQ(-1, GetSortingLayerValueFromUniqueID(11));
  EXPECT_EQ(1, GetSortingLayerValueFromUniqueID(12));
  EXPECT_EQ(0, GetSortingLayerValueFromUniqueID(0));
  EXPECT_EQ(0, GetSortingLayerValueFromUniqueID(99));
  EXPECT_EQ(7u, GetSortingLayerUserIDFromValue(1));
  EXPECT_EQ(5u, GetSortingLayerUserIDFromValue(-1));
  EXPECT_EQ(0u, GetSortingLayerUserIDFromValue(5));
  EXPECT_EQ(0u, GetSortingLayerUserIDFromValue(-2));
  EXPECT_EQ(0u, GetSortingLayerUserIDFromValue(INT32_MAX));
}

TEST_F(TagManagerTest, SortingLayersWithoutTheDefaultGetItInFront) {
  Read(TagManagerBytes().Tags({}).Layers({}).SortingLayers({{"Back", 5, 11}, {"Front", 7, 12}}));
  ASSERT_EQ(3u, Manager().GetSortingLayers().size());
  EXPECT_EQ("Default", Manager().GetSortingLayers()[0].name);
  EXPECT_EQ(0, Manager().GetDefaultSortingLayerIndex());
  EXPECT_EQ(1, GetSortingLayerValueFromUniqueID(11));
  EXPECT_EQ(2, GetSortingLayerValueFromUniqueID(12));
}

TEST_F(TagManagerTest, TruncatedDataStopsTheReadWithoutCrashing) {
  std::vector<uint8_t> bytes = TagManagerBytes().Tags({"Enemy"}).Bytes();
  bytes.push_back(0xFF);  // a count that no data backs
  bytes.push_back(0xFF);
  bytes.push_back(0xFF);
  bytes.push_back(0x7F);
  DynamicArray<uint8_t> array;
  CopyToArray(bytes, array);
  LogCapture log;
  ReadObjectFromVector(Manager(), array);
  EXPECT_TRUE(log.Contains("MemoryStream"));
  EXPECT_EQ(20000, StringToTag("Enemy"));
  EXPECT_EQ(0, Manager().GetDefaultSortingLayerIndex());
  EXPECT_FALSE(Manager().GetSortingLayers().empty());
}

TEST_F(TagManagerTest, TypeTreeNamesEveryField) {
  TypeTree tree;
  GenerateTypeTree(Manager(), tree, 0);
  EXPECT_EQ("TagManager", std::string(tree.m_Type.c_str()));
  std::vector<std::string> names;
  for (const TypeTree& child : tree.m_Children)
    names.emplace_back(child.m_Name.c_str());
  ASSERT_EQ(34u, names.size());
  EXPECT_EQ("tags", names[0]);
  EXPECT_EQ("Builtin Layer 0", names[1]);
  EXPECT_EQ("Builtin Layer 7", names[8]);
  EXPECT_EQ("User Layer 8", names[9]);
  EXPECT_EQ("User Layer 31", names[32]);
  EXPECT_EQ("m_SortingLayers", names[33]);
  EXPECT_EQ(0x800u, tree.m_Children.front().m_MetaFlag & 0x800u);
  EXPECT_EQ(0x10u, std::next(tree.m_Children.begin())->m_MetaFlag & 0x10u);
  const TypeTree* entry = FindTypeTreeNode(tree, "m_SortingLayers.Array.data");
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ("SortingLayerEntry", std::string(entry->m_Type.c_str()));
  ASSERT_NE(nullptr, FindTypeTreeNode(*entry, "uniqueID"));
}

TEST(TagManagerWithoutContext, SortingLayerQueriesAnswerZero) {
  ASSERT_EQ(nullptr, GetTagManagerPtr());
  EXPECT_EQ(0u, GetSortingLayerUserIDFromValue(1));
  EXPECT_EQ(0, GetSortingLayerValueFromUniqueID(11));
}

}  // namespace
