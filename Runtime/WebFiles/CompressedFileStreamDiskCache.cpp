#include "Runtime/WebFiles/CompressedFileStreamDiskCache.h"

#include <algorithm>

#include "Runtime/WebFiles/Internal/WebFileCacheWriter.h"

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const std::string& cacheURL, int cacheVersion)
    : m_Writer(std::make_unique<WebFileCacheWriter>(cacheURL, cacheVersion)) {}

CompressedFileStreamDiskCache::~CompressedFileStreamDiskCache() = default;

bool CompressedFileStreamDiskCache::TakeResult(const char* error) {
  if (error != nullptr) SetCachingError(error);
  return error == nullptr;
}

void CompressedFileStreamDiskCache::AddFile(const std::string& name, uint32_t start, uint32_t end) {
  if (!TakeResult(WebFileCacheWriter::CheckEntryName(name))) return;
  m_Entries.push_back({name, end, nullptr, start});
}

void CompressedFileStreamDiskCache::WriteDecompressed(uint32_t length) {
  const uint32_t position = GetDownloadedSize();
  if (position == 0) {
    if (!TakeResult(m_Writer->SecureSpace(GetTotalSize()))) return;
    // The directory may be as long as the whole first piece of output.
    if (!ReadDirectory(GetOutputBuffer(), length) || HasError()) return;
  }
  length = std::min(length, GetTotalSize() - position);
  Mutex::AutoLock lock(m_Mutex);
  TakeResult(m_Writer->WriteWindow(m_Entries, position, GetOutputBuffer(), length));
}

void CompressedFileStreamDiskCache::Finish() {
  if (!HasError()) TakeResult(m_Writer->Finish(GetEntries()));
  FreeDecoder();
}

void CompressedFileStreamDiskCache::Abort() {
  TakeResult(m_Writer->RemoveCachedCopy());
  FreeDecoder();
}
