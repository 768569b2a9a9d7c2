#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Runtime/Core/Serialize/TypeTreeTransfer.h"

namespace {

struct OneInt {
  int32_t m_Value = 0;
  static const char* GetTypeString() { return "OneInt"; }
  static constexpr size_t kMinimumBinarySize = 4;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    TRANSFER(m_Value);
  }
};

struct IntAndList {
  int32_t m_Value = 0;
  std::vector<float> m_List;
  static const char* GetTypeString() { return "IntAndList"; }
  static constexpr size_t kMinimumBinarySize = 8;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    TRANSFER(m_Value);
    TRANSFER(m_List);
  }
};

struct NamedAsset {
  std::string m_Name;
  static const char* GetTypeString() { return "NamedAsset"; }
  static constexpr size_t kMinimumBinarySize = 4;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(m_Name, "m_Name", 0x1);
  }
};

struct Vector3Like {
  float x = 0, y = 0, z = 0;
  static const char* GetTypeString() { return "Vector3f"; }
  static constexpr size_t kMinimumBinarySize = 12;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    TRANSFER(x);
    TRANSFER(y);
    TRANSFER(z);
  }
};

// A bool followed by alignment inside a nested value, an unindexed field with children, a field outside
// the object, a map and a raw blob.
struct Mixed {
  struct Switch {
    bool m_On = false;
    static const char* GetTypeString() { return "Switch"; }
    static constexpr size_t kMinimumBinarySize = 1;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer) {
      TRANSFER(m_On);
      transfer.Align();
    }
  };
  Switch m_Switch;
  Vector3Like m_LocalPosition;
  std::map<int32_t, float> m_Table;
  int32_t m_BlobSize = 0;
  static inline int32_t s_Outside = 0;
  static const char* GetTypeString() { return "Mixed"; }
  static constexpr size_t kMinimumBinarySize = 1 + 12 + 4 + 4 + 4;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.SetVersion(3);
    TRANSFER(m_Switch);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", 0x1000);
    TRANSFER(m_Table);
    transfer.Transfer(s_Outside, "m_Outside");
    transfer.TransferTypeless(&m_BlobSize, "m_Blob", 0);
    transfer.TransferTypelessData(m_BlobSize, nullptr);
  }
};

template <class T>
TypeTree Describe(T& value, uint32_t options = 0) {
  TypeTree tree;
  TypeTreeTransfer transfer(tree, options, &value, sizeof(T));
  transfer.Transfer(value, "Base");
  return tree;
}

// name, type, index, byte size, meta flags, is array
using NodeRow = std::tuple<std::string, std::string, int, int, uint32_t, int>;

void Flatten(const TypeTree& node, std::vector<NodeRow>& rows) {
  rows.emplace_back(std::string(node.m_Name), std::string(node.m_Type), node.m_Index, node.m_ByteSize,
                    node.m_MetaFlag, node.m_IsArray);
  for (const TypeTree& child : node.m_Children)
    Flatten(child, rows);
}

std::vector<NodeRow> Flatten(const TypeTree& tree) {
  std::vector<NodeRow> rows;
  Flatten(tree, rows);
  return rows;
}

TEST(TypeTree, FixedSizeUntilAContainerAppears) {
  OneInt one;
  const TypeTree tree = Describe(one);
  EXPECT_EQ(4, tree.m_ByteSize);
  ASSERT_EQ(1u, tree.m_Children.size());
  EXPECT_EQ(4, tree.m_Children.front().m_ByteSize);
  EXPECT_EQ("int", tree.m_Children.front().m_Type);

  IntAndList withList;
  EXPECT_EQ(-1, Describe(withList).m_ByteSize);
}

TEST(TypeTree, StringFieldDescribesItsArrayAndAlignment) {
  NamedAsset asset;
  const std::vector<NodeRow> expected = {
      {"Base", "NamedAsset", 0, -1, 0x8000, 0}, {"m_Name", "string", 1, -1, 0x8001, 0},
      {"Array", "Array", 2, -1, 0x4001, 1},     {"size", "int", 3, 4, 0x1, 0},
      {"data", "char", 4, 1, 0x1, 0},
  };
  EXPECT_EQ(expected, Flatten(Describe(asset)));
}

TEST(TypeTree, MixedFieldsKeepFlagsIndicesOffsetsAndVersion) {
  Mixed mixed;
  const TypeTree tree = Describe(mixed, kSkipUnindexedFields);
  const std::vector<NodeRow> expected = {
      {"Base", "Mixed", 0, -1, 0x8000, 0},
      {"m_Switch", "Switch", 1, 1, 0x8000, 0},
      {"m_On", "bool", 2, 1, 0x4000, 0},
      {"m_LocalPosition", "Vector3f", -1, 12, 0x1000, 0},
      {"x", "float", -1, 4, 0x1000, 0},
      {"y", "float", -1, 4, 0x1000, 0},
      {"z", "float", -1, 4, 0x1000, 0},
      {"m_Table", "map", 3, -1, 0, 0},
      {"Array", "Array", 4, -1, 0, 1},
      {"size", "int", 5, 4, 0, 0},
      {"data", "pair", 6, 8, 0, 0},
      {"first", "int", 7, 4, 0, 0},
      {"second", "float", 8, 4, 0, 0},
      {"m_Outside", "int", 9, 4, 0, 0},
      {"m_Blob", "TypelessData", 10, -1, 0x4000, 1},
      {"size", "int", 11, 4, 0, 0},
      {"data", "UInt8", 12, 1, 0, 0},
  };
  EXPECT_EQ(expected, Flatten(tree));
  EXPECT_EQ(3, tree.m_Version);
  const TypeTree* position = FindTypeTreeNode(tree, "m_LocalPosition");
  ASSERT_NE(nullptr, position);
  EXPECT_EQ(reinterpret_cast<const char*>(&mixed.m_LocalPosition) - reinterpret_cast<const char*>(&mixed),
            position->m_ByteOffset);
  EXPECT_EQ(-1, FindTypeTreeNode(tree, "m_Outside")->m_ByteOffset);

  // Without the option the unindexed field is counted like any other.
  EXPECT_EQ(3, FindTypeTreeNode(Describe(mixed), "m_LocalPosition")->m_Index);
}

TEST(TypeTree, FindFollowsDottedPaths) {
  Mixed mixed;
  const TypeTree tree = Describe(mixed);
  const TypeTree* x = FindTypeTreeNode(tree, "m_LocalPosition.x");
  ASSERT_NE(nullptr, x);
  EXPECT_EQ("x", x->m_Name);
  EXPECT_EQ("m_LocalPosition", x->m_Father->m_Name);
  EXPECT_EQ(nullptr, FindTypeTreeNode(tree, "m_LocalPosition.w"));
  EXPECT_EQ(nullptr, FindTypeTreeNode(tree, "m_LocalPos"));
  EXPECT_EQ(nullptr, FindTypeTreeNode(tree, "m_LocalPosition."));
}

TEST(TypeTree, ComparisonIgnoresIndicesAndFlagsOtherThanAlignment) {
  Mixed mixed;
  const TypeTree original = Describe(mixed);
  const TypeTree unindexed = Describe(mixed, kSkipUnindexedFields);
  EXPECT_TRUE(CompareTypeTrees(original, unindexed));

  TypeTree changed = original;
  changed.m_Children.front().m_MetaFlag |= 0x101;
  EXPECT_TRUE(CompareTypeTrees(original, changed));
  changed.m_Children.front().m_Children.front().m_MetaFlag &= ~uint32_t(kAlignAfterFlag);
  EXPECT_FALSE(CompareTypeTrees(original, changed));

  TypeTree versioned = original;
  versioned.m_Children.back().m_Version = 2;
  EXPECT_FALSE(CompareTypeTrees(original, versioned));

  TypeTree renamed = original;
  renamed.m_Children.back().m_Name = "m_Other";
  EXPECT_FALSE(CompareTypeTrees(original, renamed));
}

TEST(TypeTree, CopiesRepointEveryFather) {
  Mixed mixed;
  const TypeTree original = Describe(mixed);
  TypeTree copy = original;
  TypeTree moved = std::move(copy);
  const TypeTree* x = FindTypeTreeNode(moved, "m_LocalPosition.x");
  ASSERT_NE(nullptr, x);
  EXPECT_EQ(&moved, x->m_Father->m_Father);
  EXPECT_NE(FindTypeTreeNode(original, "m_LocalPosition.x"), x);
}

}  // namespace
