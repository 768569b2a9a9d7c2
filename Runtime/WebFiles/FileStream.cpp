#include "Runtime/WebFiles/FileStream.h"

#include <algorithm>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/WebFiles/CRC32.h"

namespace {

uint32_t CRC32OverBlocks(uint32_t crc, uint8_t* const* blocks, uint32_t start, uint32_t end) {
  for (uint32_t position = start; position < end;) {
    const uint32_t offset = position % kWebFileBlockSize;
    const uint32_t count = std::min(end - position, kWebFileBlockSize - offset);
    crc = CRC32Update(crc, blocks[position / kWebFileBlockSize] + offset, count);
    position += count;
  }
  return crc;
}

}  // namespace

std::string FileStream::GetError() const {
  Mutex::AutoLock lock(m_Mutex);
  return m_Error;
}

bool FileStream::HasError() const {
  Mutex::AutoLock lock(m_Mutex);
  return !m_Error.empty();
}

void FileStream::SetError(const std::string& text) {
  Mutex::AutoLock lock(m_Mutex);
  m_Error = text;
}

void FileStream::SetCachingError(const std::string& text) {
  Mutex::AutoLock lock(m_Mutex);
  m_Error = text;
  m_CachingError = true;
}

bool FileStream::HasCachingError() const {
  Mutex::AutoLock lock(m_Mutex);
  return m_CachingError && !m_Error.empty();
}

std::vector<WebFileEntry> FileStream::GetEntries() const {
  Mutex::AutoLock lock(m_Mutex);
  return m_Entries;
}

bool FileStream::ReadDirectory(const uint8_t* data, uint32_t length) {
  Mutex::AutoLock lock(m_Mutex);
  m_Entries.clear();
  if (ReadDirectoryRecords(data, length)) return true;
  m_Error = kWebFileCantReadDirectory;
  return false;
}

bool FileStream::ReadDirectoryRecords(const uint8_t* data, uint32_t length) {
  const uint8_t* cursor = data;
  const uint8_t* end = data + length;
  uint32_t count = 0;
  if (!ReadBigEndianUInt32(cursor, end, count)) return false;
  // Each record needs at least nine bytes, so a corrupt count ends the loop as soon as the data does.
  for (uint32_t i = 0; i < count; ++i) {
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;
    if (!ReadZeroTerminatedString(cursor, end, name) || !ReadBigEndianUInt32(cursor, end, offset) ||
        !ReadBigEndianUInt32(cursor, end, size))
      return false;
    // A range whose end would wrap past 4 GiB lies nowhere in the body.
    if (size > UINT32_MAX - offset) return false;
    AddFile(CanonicalizePathName(name, true), offset, offset + size);
  }
  return true;
}

bool FileStream::RefreshDirectoryFromFirstBlock(const uint8_t* firstBlock, uint32_t downloadedSize,
                                                bool quiet) {
  if (firstBlock == nullptr || downloadedSize == 0) return true;
  Mutex::AutoLock lock(m_Mutex);
  const bool wasHealthy = m_Error.empty();
  const bool read = ReadDirectory(firstBlock, std::min(downloadedSize, kWebFileBlockSize));
  if (!read && quiet && wasHealthy) m_Error.clear();
  return read;
}

void FileStream::CheckCRC() {
  if (m_ExpectedCRC == 0) return;
  uint32_t crc = CRC32Begin();
  {
    Mutex::AutoLock lock(m_Mutex);
    for (const WebFileEntry& entry : m_Entries)
      if (entry.blocks != nullptr && entry.start < entry.end)
        crc = CRC32OverBlocks(crc, entry.blocks, entry.start, entry.end);
  }
  const uint32_t calculated = CRC32Finish(crc);
  if (calculated != m_ExpectedCRC)
    SetError(FormatString(
        "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle",
        m_ExpectedCRC, calculated));
}
