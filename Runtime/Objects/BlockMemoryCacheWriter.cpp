#include "Runtime/Objects/BlockMemoryCacheWriter.h"

#include "Runtime/Core/Memory/MemoryMacros.h"

namespace {

// Enough for objects of up to 64 KiB without growing the list.
constexpr size_t kReservedBlocks = 256;
constexpr int kBlockAlignment = 16;

}  // namespace

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabel label) : m_Label(label) {
  m_Blocks.reserve(kReservedBlocks);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter() {
  ResizeBlockList(0);
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t size) {
  m_Size = size;
  ResizeBlockList(size / kBlockSize + 1);
  return true;
}

void BlockMemoryCacheWriter::LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) {
  if (block >= m_Blocks.size()) ResizeBlockList(block + 1);
  *begin = m_Blocks[block];
  *end = *begin + kBlockSize;
  ++m_LockCount;
}

void BlockMemoryCacheWriter::ResizeBlockList(size_t count) {
  while (m_Blocks.size() > count) {
    ORVEX_FREE(m_Label, m_Blocks.back());
    m_Blocks.pop_back();
  }
  while (m_Blocks.size() < count) {
    // The list doubles its capacity when it is full, so a long stream costs few reallocations.
    m_Blocks.push_back(static_cast<uint8_t*>(ORVEX_MALLOC_ALIGNED(m_Label, kBlockSize, kBlockAlignment)));
  }
}
