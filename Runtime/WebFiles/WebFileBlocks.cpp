#include "Runtime/WebFiles/WebFileBlocks.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/WebFiles/WebFileFormat.h"

namespace {
// Block tables come from the global array new in every stream; only the blocks themselves carry the
// stream's label.
constexpr MemLabel kTableLabel = kMemNewDelete;
}  // namespace

WebFileBlocks::~WebFileBlocks() {
  if (m_Table == nullptr) return;
  for (uint32_t i = 0; i < m_BlockCount; ++i)
    if (m_Table[i] != nullptr) ORVEX_FREE(m_Label, m_Table[i]);
  ORVEX_FREE(kTableLabel, m_Table);
}

bool WebFileBlocks::AllocateTable(uint32_t totalSize) {
  ORVEX_ASSERT(m_Table == nullptr);
  const uint32_t count = totalSize / kWebFileBlockSize + 1;
  void* table = ORVEX_MALLOC_NULL(kTableLabel, sizeof(uint8_t*) * count);
  if (table == nullptr) return false;
  std::memset(table, 0, sizeof(uint8_t*) * count);
  m_Table = static_cast<uint8_t**>(table);
  m_BlockCount = count;
  return true;
}

uint8_t* WebFileBlocks::CommitBlock(uint32_t index) {
  if (m_Table[index] == nullptr) {
    m_Table[index] = static_cast<uint8_t*>(ORVEX_MALLOC_NULL(m_Label, kWebFileBlockSize));
    if (m_Table[index] == nullptr)
      PrintfConsole("Could not allocate small decompress buffer block (size %d)\n", int(kWebFileBlockSize));
  }
  return m_Table[index];
}

bool WebFileBlocks::Write(uint32_t position, const uint8_t* data, uint32_t length) {
  ORVEX_ASSERT(uint64_t(position) + length <= uint64_t(m_BlockCount) * kWebFileBlockSize);
  while (length > 0) {
    const uint32_t offset = position % kWebFileBlockSize;
    const uint32_t count = std::min(length, kWebFileBlockSize - offset);
    uint8_t* block = CommitBlock(position / kWebFileBlockSize);
    if (block == nullptr) return false;
    std::memcpy(block + offset, data, count);
    position += count;
    data += count;
    length -= count;
  }
  return true;
}
