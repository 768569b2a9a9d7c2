#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileLock.h"
#include "Runtime/Core/WebFiles/WebFileFormat.h"

// What both disk-cache streams do with the body: write it, file by file, into a temporary folder of the
// bundle cache, then move the folder into the cache under the name of the URL and version. Every operation
// returns null on success or the error text the stream takes.
class WebFileCacheWriter {
 public:
  // Makes sure the caching manager exists, creates the temporary folder and locks its "__lock" file.
  WebFileCacheWriter(std::string cacheURL, int cacheVersion);
  // A temporary folder that is still there (the download did not finish) goes, with everything in it.
  ~WebFileCacheWriter();
  WebFileCacheWriter(const WebFileCacheWriter&) = delete;
  WebFileCacheWriter& operator=(const WebFileCacheWriter&) = delete;

  // Whether a (canonical) directory name can be written as a file of the temporary folder (IsCachedFileName:
  // one path component, not one of the folder's own files, no line break). Null when it can.
  static const char* CheckEntryName(const std::string& name);

  // Makes room in the current cache for the given number of bytes.
  const char* SecureSpace(uint64_t bytes);
  // Writes the body bytes [position, position + length) into the files of the entries they belong to.
  const char* WriteWindow(const std::vector<WebFileEntry>& entries, uint32_t position, const uint8_t* data,
                          uint32_t length);
  // Writes the info file and moves the temporary folder into the cache in one step, replacing an older copy.
  // Every byte is on the disk before the folder is published; a write, sync or close that fails fails the
  // download and publishes nothing.
  const char* Finish(const std::vector<WebFileEntry>& entries);
  // After a failure or stop: removes the cached copy of the same URL and version, if any; kept when this
  // writer's own writing failed.
  const char* RemoveCachedCopy();

 private:
  std::string GetFinalFolder() const;
  bool OpenEntryFile(const std::string& name);
  // Syncs and closes the open data file; false when its bytes may not all be on the disk.
  bool CloseDataFile();
  // Marks the writer as failed to write and passes the error on.
  const char* Failed(const char* error);

  File m_DataFile;
  FileLock m_TemporaryLock;
  // The entry whose file is open; empty when none.
  std::string m_CurrentFileName;
  std::string m_TemporaryFolder;
  std::string m_CacheURL;
  int m_CacheVersion;
  uint64_t m_BytesWritten = 0;
  bool m_WriteFailed = false;
  // Files already created: one that has to be opened again (its bytes are interleaved with another's) is
  // continued, not truncated.
  std::unordered_set<std::string> m_CreatedFiles;
};
