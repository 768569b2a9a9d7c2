#include "Runtime/Core/Serialize/CachedReader.h"

#include <algorithm>
#include <string>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/CacheReaderBase.h"

CachedReader::~CachedReader() {
  UnlockBlock();
}

void CachedReader::InitRead(CacheReaderBase& cacher, size_t position, size_t size) {
  UnlockBlock();
  m_Cacher = &cacher;
  m_BlockSize = cacher.GetCacheSize();
  m_RangeStart = position;
  m_RangeEnd = position + size;
  m_AlignmentOrigin = 0;
  LockBlock(position / m_BlockSize);
  SetPosition(position);
}

size_t CachedReader::End() {
  const size_t position = GetPosition();
  CheckBounds(position, 0);
  UnlockBlock();
  m_Valid = 0;
  return position;
}

// Every block, not only the first, is clipped to the range end, so that a typed read can never take bytes
// of the next object without passing the bounds check.
void CachedReader::LockBlock(size_t block) {
  const uint8_t* begin = nullptr;
  const uint8_t* end = nullptr;
  m_Cacher->LockCacheBlock(block, &begin, &end);
  m_Block = block;
  m_HasLock = true;
  m_Begin = begin;
  const size_t blockStart = block * m_BlockSize;
  const size_t rangeLeft = m_RangeEnd > blockStart ? m_RangeEnd - blockStart : 0;
  m_Valid = m_OutOfBounds ? 0 : std::min(static_cast<size_t>(end - begin), rangeLeft);
}

void CachedReader::UnlockBlock() {
  if (!m_HasLock) return;
  m_Cacher->UnlockCacheBlock(m_Block);
  m_HasLock = false;
  m_Begin = nullptr;
}

size_t CachedReader::GetBytesRemaining() const {
  const size_t position = GetPosition();
  return position < m_RangeEnd ? m_RangeEnd - position : 0;
}

void CachedReader::ReportOutOfBounds(size_t left, const char* relation, size_t right) {
  const std::string message = FormatString(
      "The file '%s' is corrupted! Remove it and launch orvex again!\n[Position out of bounds! %zu %s %zu]",
      m_Cacher->GetPathName().c_str(), left, relation, right);
  DebugLogMessage(message.c_str(), 0, "", __LINE__, kModeAbortingError);
  m_OutOfBounds = true;
  m_Valid = 0;  // from now on every typed read takes the checked path and yields zeros
}

bool CachedReader::CheckBounds(size_t position, size_t size) {
  if (m_OutOfBounds) return false;
  const size_t end = position + size;
  const size_t fileLength = m_Cacher->GetFileLength();
  if (end > fileLength) ReportOutOfBounds(end, ">", fileLength);
  if (end > m_RangeEnd) ReportOutOfBounds(end, ">", m_RangeEnd);
  if (position < m_RangeStart) ReportOutOfBounds(position, "<", m_RangeStart);
  return !m_OutOfBounds;
}

bool CachedReader::CheckArrayCount(int32_t count, size_t minimumElementSize) {
  // A negative count is as impossible as a huge one: read it as the unsigned number it would make.
  const size_t elements = static_cast<uint32_t>(count);
  if (elements <= GetBytesRemaining() / std::max<size_t>(minimumElementSize, 1)) return !m_OutOfBounds;
  CheckBounds(GetPosition(), elements * std::max<size_t>(minimumElementSize, 1));
  return false;
}

void CachedReader::SetPosition(size_t position) {
  if (!CheckBounds(position, 0)) return;
  const size_t block = position / m_BlockSize;
  if (block != m_Block || !m_HasLock) {
    UnlockBlock();
    LockBlock(block);
  }
  m_Offset = position - block * m_BlockSize;
}

void CachedReader::Read(void* destination, size_t size) {
  if (m_Offset + size <= m_Valid) {
    memcpy(destination, m_Begin + m_Offset, size);
    m_Offset += size;
    return;
  }
  size_t position = GetPosition();
  if (!CheckBounds(position, size)) {
    memset(destination, 0, size);
    return;
  }
  auto* out = static_cast<uint8_t*>(destination);
  size_t remaining = size;
  if (position % m_BlockSize != 0) {
    const size_t head = std::min(remaining, m_BlockSize - position % m_BlockSize);
    ReadAcrossBlocks(out, head);
    out += head;
    remaining -= head;
    position += head;
  }
  // Whole blocks bypass the cache.
  const size_t wholeBlocks =
      (std::min(m_Cacher->GetFileLength(), position + remaining) - position) / m_BlockSize;
  if (wholeBlocks > 0) {
    const size_t direct = wholeBlocks * m_BlockSize;
    m_Cacher->DirectRead(out, position, direct);
    m_Offset += direct;
    out += direct;
    remaining -= direct;
  }
  while (remaining > 0) {
    const size_t piece = std::min(remaining, m_BlockSize);
    ReadAcrossBlocks(out, piece);
    out += piece;
    remaining -= piece;
  }
}

void CachedReader::ReadAcrossBlocks(void* destination, size_t size) {
  const size_t position = GetPosition();
  auto* out = static_cast<uint8_t*>(destination);
  if (!CheckBounds(position, size)) {
    memset(out, 0, size);
    return;
  }
  SetPosition(position);
  const size_t firstPart = m_Valid > m_Offset ? std::min(size, m_Valid - m_Offset) : 0;
  if (firstPart > 0) memcpy(out, m_Begin + m_Offset, firstPart);
  if (firstPart == size) {
    m_Offset += size;
    return;
  }
  SetPosition(position + size);
  // The bounds check guarantees the next block holds the remainder; a back-end that falls short yields
  // zeros rather than bytes from outside its block.
  const size_t remainder = size - firstPart;
  const size_t available = std::min(remainder, m_Valid);
  if (available > 0) memcpy(out + firstPart, m_Begin, available);
  memset(out + firstPart + available, 0, remainder - available);
}

void CachedReader::Skip(size_t count) {
  const size_t target = GetPosition() + count;
  m_Offset += count;
  if (m_Offset > m_Valid) SetPosition(target);
}

const void* CachedReader::FetchResourceImageData(size_t offset, size_t size) {
  if (m_ActiveResourceImage == nullptr) {
    ErrorString("Resource image for '" + m_Cacher->GetPathName() + "' couldn't be loaded!");
    return nullptr;
  }
  return m_ActiveResourceImage->GetRange(offset, size);
}

StreamingInfo CachedReader::GetStreamingInfo(size_t offset, size_t size) const {
  StreamingInfo info;
  info.offset = static_cast<uint32_t>(offset);
  info.size = static_cast<uint32_t>(size);
  if (m_ActiveResourceImage != nullptr) info.path = m_ActiveResourceImage->GetPath();
  return info;
}
