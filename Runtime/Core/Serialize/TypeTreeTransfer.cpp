#include "Runtime/Core/Serialize/TypeTreeTransfer.h"

#include "Runtime/Core/Serialize/TransferFlags.h"

TypeTreeTransfer::TypeTreeTransfer(TypeTree& root, uint32_t options, const void* objectBase,
                                   size_t objectSize)
    : m_Options(options), m_Root(&root), m_ObjectBase(objectBase), m_ObjectSize(objectSize) {}

void TypeTreeTransfer::BeginTransfer(const char* name, const char* typeName, const void* address,
                                     uint32_t metaFlags) {
  TypeTree* node;
  if (m_Current != nullptr) {
    node = &m_Current->AddChild();
    // Alignment of a descendant is raised from below, never handed down.
    node->m_MetaFlag = (metaFlags | m_Current->m_MetaFlag) & ~uint32_t(kChildAlignsFlag);
  } else {
    node = m_Root;
    node->m_Father = nullptr;
    node->m_MetaFlag = metaFlags;
  }
  node->m_Type = typeName;
  node->m_Name = name;
  node->m_ByteSize = 0;
  node->m_ByteOffset = -1;

  if ((node->m_MetaFlag & kUnindexedFieldFlag) && (m_Options & kSkipUnindexedFields))
    node->m_Index = -1;
  else
    node->m_Index = m_Index++;
  m_Current = node;

  // Computed on integers: the field may live anywhere, not only inside the described object.
  if (m_ObjectBase != nullptr && address != nullptr) {
    const auto offset = static_cast<intptr_t>(reinterpret_cast<uintptr_t>(address) -
                                              reinterpret_cast<uintptr_t>(m_ObjectBase));
    if (offset >= 0 && static_cast<size_t>(offset) < m_ObjectSize)
      node->m_ByteOffset = static_cast<int32_t>(offset);
  }
  node->m_DirectPtr = const_cast<void*>(address);
}

void TypeTreeTransfer::EndTransfer() {
  TypeTree* node = m_Current;
  m_Current = node->m_Father;
  if (m_Current == nullptr) return;
  if (node->m_ByteSize == -1)
    m_Current->m_ByteSize = -1;
  else if (m_Current->m_ByteSize != -1)
    m_Current->m_ByteSize += node->m_ByteSize;
  if (node->m_MetaFlag & kChildAlignsFlag) m_Current->m_MetaFlag |= kChildAlignsFlag;
}

void TypeTreeTransfer::BeginArrayTransfer(const char* name, const char* typeName, const void* countAddress,
                                          uint32_t metaFlags) {
  BeginTransfer(name, typeName, nullptr, metaFlags);
  m_Current->m_IsArray = 1;
  BeginTransfer("size", "int", countAddress, 0);
  m_Current->m_ByteSize = 4;
  EndTransfer();
}

// Every container is variable-sized, and so is everything that holds one.
void TypeTreeTransfer::EndArrayTransfer() {
  m_Current->m_ByteSize = -1;
  EndTransfer();
}

void TypeTreeTransfer::Align() {
  m_AlignedOffset = (m_AlignedOffset + 3) & ~uint32_t(3);
  if (m_Current == nullptr || m_Current->m_Children.empty()) return;
  m_Current->m_Children.back().m_MetaFlag |= kAlignAfterFlag;
  m_Current->m_MetaFlag |= kChildAlignsFlag;
}

void TypeTreeTransfer::TransferTypelessData(const char* name, uint32_t metaFlags) {
  BeginArrayTransfer(name, "TypelessData", nullptr, metaFlags);
  BeginTransfer("data", "UInt8", nullptr, 0);
  m_Current->m_ByteSize = 1;
  EndTransfer();
  m_TypelessDataInProgress = true;
  EndArrayTransfer();
  Align();
}
