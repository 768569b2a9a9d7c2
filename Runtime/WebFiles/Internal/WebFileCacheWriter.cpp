#include "Runtime/WebFiles/Internal/WebFileCacheWriter.h"

#include <algorithm>
#include <climits>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/WebFiles/RedactURL.h"
#include "Runtime/Misc/Cache.h"
#include "Runtime/Misc/CachePaths.h"
#include "Runtime/Misc/CachedFolderInfo.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Platform/PlatformServices.h"

namespace {

// A new temporary folder may be cleaned away by another process before its lock is taken; it is made anew
// this many times at most.
constexpr int kTemporaryFolderAttempts = 3;
constexpr char kNotEnoughSpace[] = "Not enough space in cache to write file.";
constexpr char kCantWriteCacheFile[] = "Couldn't write to cache file!";
constexpr char kCantWriteHeaderFile[] = "Couldn't write cache header file.";
constexpr char kCantRemoveExisting[] = "Couldn't remove existing cached file.";
constexpr char kCantMoveIntoPlace[] = "Couldn't move cache data into place.";

Cache& GetCurrentCache() {
  return *GetCachingManager().GetCurrentCache();
}

}  // namespace

WebFileCacheWriter::WebFileCacheWriter(std::string cacheURL, int cacheVersion)
    : m_CacheURL(std::move(cacheURL)), m_CacheVersion(cacheVersion) {
  GetCachingManager();
  // Holding an exclusive lock on "__lock" marks the folder as in use, so cleaning the temporary folders
  // (another process, or the next start) leaves it alone while the download runs. A folder cleaned away
  // between its creation and the lock is made anew.
  for (int attempt = 0; attempt < kTemporaryFolderAttempts && !m_TemporaryLock.IsLocked(); ++attempt) {
    m_TemporaryFolder = GetCacheTempFolder();
    if (m_TemporaryFolder.empty()) return;
    if (!IsDirectoryCreated(m_TemporaryFolder) ||
        !m_TemporaryLock.Lock(AppendPathName(m_TemporaryFolder, kTempFolderLockName), 0.0))
      m_TemporaryFolder.clear();
  }
}

WebFileCacheWriter::~WebFileCacheWriter() {
  CloseDataFile();
  m_TemporaryLock.Unlock(false);
  if (!m_TemporaryFolder.empty() && IsDirectoryCreated(m_TemporaryFolder))
    DeleteFileOrDirectory(m_TemporaryFolder);
}

const char* WebFileCacheWriter::CheckEntryName(const std::string& name) {
  return IsCachedFileName(name) ? nullptr : kCantWriteCacheFile;
}

const char* WebFileCacheWriter::SecureSpace(uint64_t bytes) {
  Cache& cache = GetCurrentCache();
  const int64_t freeBytes = static_cast<int64_t>(cache.GetMaximumBytes() - cache.GetBytesUsed());
  if (freeBytes < 0 || static_cast<uint64_t>(freeBytes) < bytes) {
    if (!cache.FreeSpace(bytes)) return kNotEnoughSpace;
  }
  return nullptr;
}

bool WebFileCacheWriter::OpenEntryFile(const std::string& name) {
  if (!CloseDataFile()) return false;
  // Without a temporary folder a name would resolve against the working directory: nothing is opened.
  if (m_TemporaryFolder.empty()) return false;
  const bool created = m_CreatedFiles.count(name) != 0;
  const int permission = created ? File::kReadWritePermission : File::kWritePermission;
  if (!m_DataFile.Open(AppendPathName(m_TemporaryFolder, name), permission)) return false;
  m_CreatedFiles.insert(name);
  m_CurrentFileName = name;
  return true;
}

// Synced before it is closed: the folder is published only once every byte of it is on the disk. A full
// disk or a file-size limit often shows only here, when the last buffered bytes are written.
bool WebFileCacheWriter::CloseDataFile() {
  if (!m_DataFile.IsOpen()) return true;
  const bool synced = m_DataFile.Sync();
  const bool closed = m_DataFile.Close();
  m_CurrentFileName.clear();
  return synced && closed;
}

const char* WebFileCacheWriter::Failed(const char* error) {
  m_WriteFailed = true;
  return error;
}

// Entries are visited in directory order; each takes the bytes of the window that fall into its range.
// Another entry's file being open never holds one back: it is closed, and opened again (and continued)
// when its next bytes come. So a directory whose order differs from the order of the bytes in the body is
// written in one walk, never a repeated one; with files in body order one file stays open across windows.
const char* WebFileCacheWriter::WriteWindow(const std::vector<WebFileEntry>& entries, uint32_t position,
                                            const uint8_t* data, uint32_t length) {
  const char* error = nullptr;
  const uint64_t windowEnd = uint64_t(position) + length;
  for (const WebFileEntry& entry : entries) {
    if (entry.start > windowEnd || entry.end <= position) continue;
    if (entry.name != m_CurrentFileName && !OpenEntryFile(entry.name)) {
      error = Failed(kCantWriteCacheFile);
      continue;
    }
    const uint32_t size = entry.end - entry.start;
    const uint32_t fileOffset = position > entry.start ? position - entry.start : 0;
    const uint32_t bufferOffset = entry.start > position ? entry.start - position : 0;
    const uint32_t count = std::min(length - bufferOffset, size - fileOffset);
    // A failed write (a full disk, or a file beyond the 2 GiB a File addresses) must not pass for a cached
    // copy.
    if (uint64_t(fileOffset) + count > INT32_MAX ||
        !m_DataFile.WriteAt(static_cast<int32_t>(fileOffset), data + bufferOffset, static_cast<int>(count))) {
      CloseDataFile();
      return Failed(kCantWriteCacheFile);
    }
    m_BytesWritten += count;
    if (fileOffset + count == size && !CloseDataFile()) return Failed(kCantWriteCacheFile);
  }
  return error;
}

std::string WebFileCacheWriter::GetFinalFolder() const {
  return GetCurrentCache().GetFolder(GetCachedFolderName(m_CacheURL, m_CacheVersion), false);
}

const char* WebFileCacheWriter::Finish(const std::vector<WebFileEntry>& entries) {
  if (!CloseDataFile()) return Failed(kCantWriteCacheFile);
  Cache& cache = GetCurrentCache();
  cache.GetFolder(std::string(), true);
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const WebFileEntry& entry : entries)
    names.push_back(entry.name);
  // Without a temporary folder the info file would land in the working directory.
  const int headerBytes = m_TemporaryFolder.empty() ? 0 : WriteCachedFolderInfo(m_TemporaryFolder, names);
  if (headerBytes == 0 || !SyncDirectory(m_TemporaryFolder)) return Failed(kCantWriteHeaderFile);
  m_BytesWritten += static_cast<uint64_t>(headerBytes);

  const std::string finalFolder = GetFinalFolder();
  if (finalFolder.empty()) return kCantMoveIntoPlace;
  // Published with its "__lock" still held, so that no cleaning of temporary folders takes it meanwhile;
  // the lock file goes once the folder is in place.
  switch (PublishCachedFolder(m_TemporaryFolder, finalFolder)) {
    case PublishResult::kCantRemoveExisting:
      return kCantRemoveExisting;
    case PublishResult::kCantMove:
      return kCantMoveIntoPlace;
    case PublishResult::kPublished:
      break;
  }
  m_TemporaryFolder.clear();
  m_TemporaryLock.Unlock(false);
  DeleteFileOrDirectory(AppendPathName(finalFolder, kTempFolderLockName));

  for (const std::string& name : names)
    SetNoBackupFlag(AppendPathName(finalFolder, name));
  PrintfConsole("%s cached to %s\n", RedactURL(m_CacheURL).c_str(), finalFolder.c_str());
  cache.AddFolder(finalFolder, static_cast<int32_t>(std::min<uint64_t>(m_BytesWritten, INT32_MAX)));
  return nullptr;
}

const char* WebFileCacheWriter::RemoveCachedCopy() {
  // A download that failed to write (a full disk) leaves the copy already cached alone.
  if (m_WriteFailed) return nullptr;
  const std::string finalFolder = GetFinalFolder();
  if (!finalFolder.empty() && !RemoveCachedFolder(finalFolder)) return kCantRemoveExisting;
  return nullptr;
}
