#pragma once

#include "Runtime/Core/Memory/MemoryLabels.h"
#include "Runtime/WebFiles/CompressedFileStream.h"
#include "Runtime/WebFiles/WebFileBlocks.h"

// Keeps the decoded body in memory blocks; a contained file is listed once all its bytes have arrived.
class CompressedFileStreamMemory final : public CompressedFileStream {
 public:
  CompressedFileStreamMemory() = default;

  void AddFile(const std::string& name, uint32_t start, uint32_t end) override ORVEX_REQUIRES(m_Mutex);
  void Finish() override;
  int GetKind() const override { return kCompressedMemory; }
  void WriteDecompressed(uint32_t length) override;

  // Re-reads the directory from the first block; true without reading while nothing has arrived.
  bool RefreshDirectory(bool quiet);

 private:
  WebFileBlocks m_Blocks{kMemFile};
};
