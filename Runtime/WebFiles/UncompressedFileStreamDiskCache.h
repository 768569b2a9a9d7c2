#pragma once

#include <memory>
#include <string>

#include "Runtime/WebFiles/UncompressedFileStream.h"

class WebFileCacheWriter;

// Writes an "OrvexRaw" body into the bundle cache instead of memory: each contained file is written as it
// arrives into a temporary folder, which is moved into the cache when the download finishes. Entries are
// recorded at once, without blocks.
class UncompressedFileStreamDiskCache final : public UncompressedFileStream {
 public:
  // Pieces are written in parts of at most this size.
  static constexpr uint32_t kPartSize = 262144;

  UncompressedFileStreamDiskCache(const std::string& cacheURL, int cacheVersion);
  ~UncompressedFileStreamDiskCache() override;

  void AddFile(const std::string& name, uint32_t start, uint32_t end) override ORVEX_REQUIRES(m_Mutex);
  void Finish() override;
  void Abort() override;
  void Feed(const uint8_t* data, uint32_t length) override;
  int GetKind() const override { return kUncompressedDiskCache; }

 private:
  void WriteData(const uint8_t* data, uint32_t length);
  bool TakeResult(const char* error);

  std::unique_ptr<WebFileCacheWriter> m_Writer;
  bool m_DirectoryRead = false;
};
