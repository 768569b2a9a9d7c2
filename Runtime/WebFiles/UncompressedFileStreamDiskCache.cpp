#include "Runtime/WebFiles/UncompressedFileStreamDiskCache.h"

#include <algorithm>

#include "Runtime/WebFiles/Internal/WebFileCacheWriter.h"

UncompressedFileStreamDiskCache::UncompressedFileStreamDiskCache(const std::string& cacheURL,
                                                                 int cacheVersion)
    : m_Writer(std::make_unique<WebFileCacheWriter>(cacheURL, cacheVersion)) {}

UncompressedFileStreamDiskCache::~UncompressedFileStreamDiskCache() = default;

bool UncompressedFileStreamDiskCache::TakeResult(const char* error) {
  if (error != nullptr) SetCachingError(error);
  return error == nullptr;
}

void UncompressedFileStreamDiskCache::AddFile(const std::string& name, uint32_t start, uint32_t end) {
  if (!TakeResult(WebFileCacheWriter::CheckEntryName(name))) return;
  m_Entries.push_back({name, end, nullptr, start});
}

void UncompressedFileStreamDiskCache::Feed(const uint8_t* data, uint32_t length) {
  // A failed stream takes nothing more: a later piece must never be read as the directory.
  if (HasError() || length == 0 || GetReceivedSize() > GetTotalSize()) return;
  while (length > 0) {
    const uint32_t part = std::min(length, kPartSize);
    WriteData(data, part);
    AddReceivedSize(part);
    data += part;
    length -= part;
  }
}

void UncompressedFileStreamDiskCache::WriteData(const uint8_t* data, uint32_t length) {
  if (HasError()) return;
  if (!m_DirectoryRead) {
    if (!ReadDirectory(data, length) || HasError()) return;
    if (!TakeResult(m_Writer->SecureSpace(GetTotalSize()))) return;
    m_DirectoryRead = true;
  }
  Mutex::AutoLock lock(m_Mutex);
  TakeResult(m_Writer->WriteWindow(m_Entries, static_cast<uint32_t>(GetReceivedSize()), data, length));
}

void UncompressedFileStreamDiskCache::Finish() {
  if (!HasError()) TakeResult(m_Writer->Finish(GetEntries()));
}

void UncompressedFileStreamDiskCache::Abort() {
  TakeResult(m_Writer->RemoveCachedCopy());
}
