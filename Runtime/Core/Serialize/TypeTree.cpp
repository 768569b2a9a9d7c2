#include "Runtime/Core/Serialize/TypeTree.h"

#include <utility>

#include "Runtime/Core/Serialize/TransferFlags.h"

TypeTree::TypeTree(const TypeTree& other) : m_Children(other.m_Children) {
  CopyFieldsFrom(other);
  AdoptChildren();
}

TypeTree::TypeTree(TypeTree&& other) noexcept : m_Children(std::move(other.m_Children)) {
  CopyFieldsFrom(other);
  AdoptChildren();
}

TypeTree& TypeTree::operator=(const TypeTree& other) {
  if (this == &other) return *this;
  m_Children = other.m_Children;
  CopyFieldsFrom(other);
  AdoptChildren();
  return *this;
}

TypeTree& TypeTree::operator=(TypeTree&& other) noexcept {
  if (this == &other) return *this;
  m_Children = std::move(other.m_Children);
  CopyFieldsFrom(other);
  AdoptChildren();
  return *this;
}

// The father link stays: a copied subtree is re-pointed by whoever holds it.
void TypeTree::CopyFieldsFrom(const TypeTree& other) {
  m_Type = other.m_Type;
  m_Name = other.m_Name;
  m_ByteSize = other.m_ByteSize;
  m_Index = other.m_Index;
  m_IsArray = other.m_IsArray;
  m_Version = other.m_Version;
  m_MetaFlag = other.m_MetaFlag;
  m_ByteOffset = other.m_ByteOffset;
  m_DirectPtr = other.m_DirectPtr;
}

// Children copied or moved from another node still point at the old father; deeper levels were already
// re-pointed by their own copy constructors.
void TypeTree::AdoptChildren() {
  for (TypeTree& child : m_Children)
    child.m_Father = this;
}

void TypeTree::Reset() {
  TypeTree* father = m_Father;
  *this = TypeTree();
  m_Father = father;
}

TypeTree& TypeTree::AddChild() {
  TypeTree& child = m_Children.emplace_back();
  child.m_Father = this;
  return child;
}

bool CompareTypeTrees(const TypeTree& a, const TypeTree& b) {
  if (a.m_ByteSize != b.m_ByteSize || a.m_Name != b.m_Name || a.m_Type != b.m_Type ||
      a.m_Version != b.m_Version || (a.m_MetaFlag & kAlignAfterFlag) != (b.m_MetaFlag & kAlignAfterFlag) ||
      a.m_Children.size() != b.m_Children.size())
    return false;
  auto child = b.m_Children.begin();
  for (const TypeTree& node : a.m_Children) {
    if (!CompareTypeTrees(node, *child)) return false;
    ++child;
  }
  return true;
}

const TypeTree* FindTypeTreeNode(const TypeTree& tree, std::string_view path) {
  const TypeTree* node = &tree;
  while (true) {
    const size_t dot = path.find('.');
    const std::string_view segment = path.substr(0, dot);
    const TypeTree* found = nullptr;
    for (const TypeTree& child : node->m_Children) {
      if (std::string_view(child.m_Name) == segment) {
        found = &child;
        break;
      }
    }
    if (found == nullptr) return nullptr;
    node = found;
    if (dot == std::string_view::npos) return node;
    path.remove_prefix(dot + 1);
  }
}
