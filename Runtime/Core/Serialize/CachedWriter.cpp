#include "Runtime/Core/Serialize/CachedWriter.h"

#include <algorithm>

#include "Runtime/Core/Serialize/CacheReaderBase.h"

CachedWriter::~CachedWriter() {
  UnlockBlock();
}

void CachedWriter::InitWrite(CacheWriterBase& cacher) {
  UnlockBlock();
  m_Cacher = &cacher;
  m_BlockSize = cacher.GetCacheSize();
  LockBlock(0);
  m_Offset = 0;
}

bool CachedWriter::CompleteWriting() {
  const size_t total = GetPosition();
  UnlockBlock();
  return m_Cacher->CompleteWriting(total);
}

void CachedWriter::LockBlock(size_t block) {
  uint8_t* begin = nullptr;
  uint8_t* end = nullptr;
  m_Cacher->LockCacheBlock(block, &begin, &end);
  m_Block = block;
  m_Begin = begin;
  m_Valid = static_cast<size_t>(end - begin);
  m_HasLock = true;
}

void CachedWriter::UnlockBlock() {
  if (!m_HasLock) return;
  m_Cacher->UnlockCacheBlock(m_Block);
  m_HasLock = false;
  m_Begin = nullptr;
  m_Valid = 0;
}

void CachedWriter::SetPosition(size_t position) {
  const size_t block = position / m_BlockSize;
  if (block != m_Block || !m_HasLock) {
    UnlockBlock();
    LockBlock(block);
  }
  m_Offset = position - block * m_BlockSize;
}

void CachedWriter::Write(const void* source, size_t size) {
  if (m_Offset + size < m_Valid) {
    memcpy(m_Begin + m_Offset, source, size);
    m_Offset += size;
    return;
  }
  const auto* in = static_cast<const uint8_t*>(source);
  while (size > 0) {
    const size_t piece = std::min(size, m_BlockSize);
    WriteAcrossBlocks(in, piece);
    in += piece;
    size -= piece;
  }
}

void CachedWriter::WriteAcrossBlocks(const void* source, size_t size) {
  const auto* in = static_cast<const uint8_t*>(source);
  const size_t position = GetPosition();
  const size_t fits = m_Valid > m_Offset ? std::min(size, m_Valid - m_Offset) : 0;
  if (fits > 0) memcpy(m_Begin + m_Offset, in, fits);
  SetPosition(position + size);
  const size_t remainder = size - fits;
  if (remainder > 0) memcpy(m_Begin, in + fits, std::min(remainder, m_Valid));
}

void CachedWriter::Align4() {
  const uint8_t zero = 0;
  while (m_Offset % 4 != 0)
    Write(zero);
}
