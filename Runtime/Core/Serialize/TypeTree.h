#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "Runtime/Core/Memory/MemoryMacros.h"

// Container allocator that charges type trees to their own memory label, so memory reports show what the
// descriptions of classes cost.
template <class T>
struct TypeTreeAllocator {
  using value_type = T;
  TypeTreeAllocator() = default;
  template <class U>
  TypeTreeAllocator(const TypeTreeAllocator<U>&) {}
  T* allocate(size_t count) { return static_cast<T*>(ORVEX_MALLOC(kMemTypeTree, count * sizeof(T))); }
  void deallocate(T* pointer, size_t) { ORVEX_FREE(kMemTypeTree, pointer); }
  template <class U>
  bool operator==(const TypeTreeAllocator<U>&) const {
    return true;
  }
};

using TypeTreeString = std::basic_string<char, std::char_traits<char>, TypeTreeAllocator<char>>;

// One node of the description of a class's persistent fields; the root describes the whole object. Children
// are in transfer order, which is the binary layout. A node owns its children; the father link is not
// owning. Copies are deep and re-point every copied child at its new father.
class TypeTree {
 public:
  using Children = std::list<TypeTree, TypeTreeAllocator<TypeTree>>;

  TypeTree() = default;
  TypeTree(const TypeTree& other);
  TypeTree(TypeTree&& other) noexcept;
  TypeTree& operator=(const TypeTree& other);
  TypeTree& operator=(TypeTree&& other) noexcept;
  ~TypeTree() = default;

  // Back to a default node without children (the father link is kept).
  void Reset();
  // Appends a default child whose father is this node.
  TypeTree& AddChild();

  Children m_Children;
  TypeTree* m_Father = nullptr;
  TypeTreeString m_Type;
  TypeTreeString m_Name;
  int32_t m_ByteSize = -1;  // -1: variable size
  int32_t m_Index = -1;
  int32_t m_IsArray = 0;
  int32_t m_Version = 1;
  uint32_t m_MetaFlag = 0;
  int32_t m_ByteOffset = -1;  // -1: not inside the described object
  void* m_DirectPtr = nullptr;

 private:
  void CopyFieldsFrom(const TypeTree& other);
  void AdoptChildren();
};

// Equal when byte sizes, names, type names, versions, the kAlignAfterFlag bits and the children (in order)
// are equal. Indices, offsets, pointers and the other flag bits do not take part.
bool CompareTypeTrees(const TypeTree& a, const TypeTree& b);

// Follows a path of field names separated by '.' from the given node, taking the first child of each name.
// Null when a segment is missing.
const TypeTree* FindTypeTreeNode(const TypeTree& tree, std::string_view path);
