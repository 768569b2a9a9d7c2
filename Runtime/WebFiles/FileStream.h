#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/WebFiles/WebFileFormat.h"

// Receives the body of a web file piece by piece, in download order, and turns it into the uncompressed
// body, keeping the directory of contained files as entries. Feed, Finish and Abort run on the download's
// decompression thread; the entries, the error and the downloaded size may be read from other threads.
class FileStream {
 public:
  enum Kind : int {
    kCompressedMemory = 0,
    kCompressedDiskCache = 1,
    kUncompressedMemory = 2,
    kUncompressedDiskCache = 3,
  };

  FileStream() = default;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Offered each directory record (canonical name, start, end); the stream decides whether to record it.
  // Called with the stream's mutex held.
  virtual void AddFile(const std::string& name, uint32_t start, uint32_t end) ORVEX_REQUIRES(m_Mutex) = 0;
  virtual ~FileStream() = default;
  // Completes the stream after its last byte.
  virtual void Finish() = 0;
  // Called instead of Finish when the owner gives up: releases what decoding holds.
  virtual void Abort() = 0;
  // The next bytes of the body: consecutive, never overlapping, in order, on one thread.
  virtual void Feed(const uint8_t* data, uint32_t length) = 0;
  virtual int GetKind() const = 0;
  // Size of the whole uncompressed body.
  virtual uint32_t GetTotalSize() const = 0;
  // Bytes of the uncompressed body available so far; safe to call from any thread.
  virtual uint32_t GetDownloadedSize() const = 0;

  // Reads the directory at the start of the uncompressed body from the length bytes at hand. Every read
  // starts from an empty entry list.
  bool ReadDirectory(const uint8_t* data, uint32_t length);
  // Compares the CRC-32 of the contained files (in directory order) with the expected CRC, if one is set.
  void CheckCRC();

  void SetExpectedCRC(uint32_t crc) { m_ExpectedCRC = crc; }
  uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }

  // Empty while the stream is healthy; once set the stream is failed.
  std::string GetError() const;
  bool HasError() const;
  // The failure came from storing into the bundle cache, not from the download: the same bytes would load
  // from memory.
  bool HasCachingError() const;
  // A snapshot of the entries taken under the stream's mutex.
  std::vector<WebFileEntry> GetEntries() const;

 protected:
  void SetError(const std::string& text);
  void SetCachingError(const std::string& text);
  // Re-reads the directory from the first block of a body held in memory. Quiet mode takes back an error
  // this read set on a healthy stream: a directory that has not fully arrived is no failure yet.
  bool RefreshDirectoryFromFirstBlock(const uint8_t* firstBlock, uint32_t downloadedSize, bool quiet);

  // Guards the entries and the error; recursive, so AddFile and subclasses may lock it again.
  mutable Mutex m_Mutex;
  std::vector<WebFileEntry> m_Entries ORVEX_GUARDED_BY(m_Mutex);

 private:
  bool ReadDirectoryRecords(const uint8_t* data, uint32_t length) ORVEX_REQUIRES(m_Mutex);

  std::string m_Error ORVEX_GUARDED_BY(m_Mutex);
  bool m_CachingError ORVEX_GUARDED_BY(m_Mutex) = false;
  uint32_t m_ExpectedCRC = 0;
};
