#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Objects/GenerateTypeTree.h"
#include "Runtime/Objects/Object.h"

// One node of an object's type tree as a comparable row, in depth-first order.
struct TypeTreeRow {
  std::string name;
  std::string type;
  int byteSize;
  uint32_t metaFlags;
  bool operator==(const TypeTreeRow&) const = default;
};

inline void AppendTypeTreeRows(const TypeTree& node, std::vector<TypeTreeRow>& rows) {
  rows.push_back(
      {std::string(node.m_Name.c_str()), std::string(node.m_Type.c_str()), node.m_ByteSize, node.m_MetaFlag});
  for (const TypeTree& child : node.m_Children)
    AppendTypeTreeRows(child, rows);
}

// The type tree an object's transfer describes, flattened.
inline std::vector<TypeTreeRow> DescribeTypeTree(Object& object, uint32_t options = 0) {
  TypeTree tree;
  GenerateTypeTree(object, tree, options);
  std::vector<TypeTreeRow> rows;
  AppendTypeTreeRows(tree, rows);
  return rows;
}
