#pragma once

#include <memory>
#include <string>

#include "Runtime/WebFiles/CompressedFileStream.h"

class WebFileCacheWriter;

// Decodes an "OrvexWeb" body into the bundle cache instead of memory: each contained file is written as it
// arrives into a temporary folder, which is moved into the cache when the download finishes. Entries are
// recorded at once, without blocks.
class CompressedFileStreamDiskCache final : public CompressedFileStream {
 public:
  CompressedFileStreamDiskCache(const std::string& cacheURL, int cacheVersion);
  ~CompressedFileStreamDiskCache() override;

  void AddFile(const std::string& name, uint32_t start, uint32_t end) override ORVEX_REQUIRES(m_Mutex);
  void Finish() override;
  void Abort() override;
  int GetKind() const override { return kCompressedDiskCache; }
  void WriteDecompressed(uint32_t length) override;

 private:
  bool TakeResult(const char* error);

  std::unique_ptr<WebFileCacheWriter> m_Writer;
};
