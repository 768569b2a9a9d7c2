#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Core/Serialize/TypeTree.h"

// The transfer kind that describes instead of moving bytes: every field a class names becomes a node of a
// TypeTree (name, type name, byte size, meta flags), in transfer order.
class TypeTreeTransfer {
 public:
  static constexpr bool IsReading() { return false; }
  static constexpr bool IsWriting() { return false; }
  static constexpr bool IsRemapping() { return false; }
  static constexpr bool IsDescribing() { return true; }

  // objectBase and objectSize locate the described object, so fields inside it get byte offsets.
  TypeTreeTransfer(TypeTree& root, uint32_t options, const void* objectBase = nullptr, size_t objectSize = 0);

  uint32_t GetOptions() const { return m_Options; }
  TypeTree* GetCurrentNode() const { return m_Current; }

  void BeginTransfer(const char* name, const char* typeName, const void* address, uint32_t metaFlags);
  void EndTransfer();
  void BeginArrayTransfer(const char* name, const char* typeName, const void* countAddress,
                          uint32_t metaFlags);
  void EndArrayTransfer();
  void SetVersion(int version) { m_Current->m_Version = version; }
  void Align();
  // Describes a raw byte blob as one "TypelessData" array; EndTypelessData when the class is done with it.
  void TransferTypelessData(const char* name, uint32_t metaFlags);
  void EndTypelessData() { m_TypelessDataInProgress = false; }
  bool IsTypelessDataInProgress() const { return m_TypelessDataInProgress; }

  // The calls a class routine makes, shared by every transfer kind.
  template <class T>
  void Transfer(T& data, const char* name, uint32_t metaFlags = 0) {
    BeginTransfer(name, SerializeTraits<T>::GetTypeString(), &data, metaFlags);
    SerializeTraits<T>::Transfer(data, *this);
    EndTransfer();
  }
  template <class T>
  void TransferBasicData(T&) {
    m_Current->m_ByteSize = static_cast<int32_t>(sizeof(T));
  }
  template <class Container>
  void TransferSTLStyleArray(Container&, uint32_t metaFlags = 0) {
    DescribeArrayOf<TransferElement<Container>>(metaFlags);
  }
  template <class Set>
  void TransferSTLStyleSet(Set&) {
    DescribeArrayOf<TransferElement<Set>>(0);
  }
  template <class Map>
  void TransferSTLStyleMap(Map&) {
    DescribeArrayOf<TransferElement<Map>>(0);
  }
  void TransferTypeless(int32_t*, const char* name, uint32_t metaFlags) {
    TransferTypelessData(name, metaFlags);
  }
  void TransferTypelessData(int32_t, void*) { EndTypelessData(); }

 private:
  template <class Element>
  void DescribeArrayOf(uint32_t metaFlags) {
    BeginArrayTransfer("Array", "Array", nullptr, metaFlags);
    Element element{};
    Transfer(element, "data");
    EndArrayTransfer();
  }

  uint32_t m_Options;
  TypeTree* m_Root;
  TypeTree* m_Current = nullptr;
  const void* m_ObjectBase;
  size_t m_ObjectSize;
  int32_t m_Index = 0;
  uint32_t m_AlignedOffset = 0;
  bool m_TypelessDataInProgress = false;
};
