#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The block caches behind the cached reader and writer. A back-end serves fixed-size blocks; the cursor
// locks one block at a time and copies typed values straight out of (or into) it.

class CacheReaderBase {
 public:
  virtual ~CacheReaderBase() = default;
  // Copies bytes without going through the cache.
  virtual void DirectRead(void* destination, size_t position, size_t size) = 0;
  // Makes a block available; end is the block's begin plus its valid length.
  virtual void LockCacheBlock(size_t block, const uint8_t** begin, const uint8_t** end) = 0;
  virtual void UnlockCacheBlock(size_t block) = 0;
  virtual size_t GetCacheSize() const = 0;
  virtual std::string GetPathName() const = 0;
  virtual size_t GetFileLength() const = 0;
  // Only back-ends that hold the whole data in one piece support it; the others report and give null.
  virtual const void* GetAddressOfMemory();
};

class CacheWriterBase {
 public:
  virtual ~CacheWriterBase() = default;
  virtual bool CompleteWriting(size_t totalSize) = 0;
  // No writer of the engine answers true.
  virtual bool WriteHasFailed() const { return false; }
  virtual void LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) = 0;
  virtual void UnlockCacheBlock(size_t block) = 0;
  virtual size_t GetCacheSize() const = 0;
  virtual std::string GetPathName() const = 0;
  virtual size_t GetFileLength() const = 0;
  virtual void* GetAddressOfMemory();
};

// Reads any byte range through the back-end's lock and unlock operations, block by block. Bytes that no
// block holds (past the back-end's data) come out as zeros.
void ReadFileCache(CacheReaderBase& cacher, void* destination, size_t position, size_t size);
