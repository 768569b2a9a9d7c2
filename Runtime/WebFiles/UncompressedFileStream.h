#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabels.h"
#include "Runtime/WebFiles/FileStream.h"
#include "Runtime/WebFiles/WebFileBlocks.h"

// Takes an "OrvexRaw" body as it is, into memory blocks; a contained file is listed once all its bytes
// are stored.
class UncompressedFileStream : public FileStream {
 public:
  UncompressedFileStream() = default;

  // The length of the body, set by the creator before the first piece.
  void SetExpectedSize(uint32_t size) { m_ExpectedSize = size; }

  void AddFile(const std::string& name, uint32_t start, uint32_t end) override ORVEX_REQUIRES(m_Mutex);
  void Finish() override;
  void Abort() override {}
  void Feed(const uint8_t* data, uint32_t length) override;
  int GetKind() const override { return kUncompressedMemory; }
  uint32_t GetTotalSize() const override { return m_ExpectedSize; }
  // Bytes fed so far; pieces beyond the expected size count too, so the owner sees the length is wrong.
  uint32_t GetDownloadedSize() const override;

  // Re-reads the directory from the first block; true without reading while nothing has arrived.
  bool RefreshDirectory(bool quiet);

 protected:
  uint64_t GetReceivedSize() const { return m_ReceivedSize.load(std::memory_order_acquire); }
  void AddReceivedSize(uint32_t length) { m_ReceivedSize.fetch_add(length, std::memory_order_release); }
  // The body bytes in the blocks: the received size less the pieces dropped beyond the expected size.
  uint32_t GetStoredSize() const { return m_StoredSize.load(std::memory_order_acquire); }

 private:
  uint32_t m_ExpectedSize = 0;
  // Counted in 64 bits so that pieces beyond 4 GiB cannot wrap it back below the expected size. Stored by
  // the decompression thread after the bytes are in place, read from the main thread.
  std::atomic<uint64_t> m_ReceivedSize{0};
  std::atomic<uint32_t> m_StoredSize{0};
  WebFileBlocks m_Blocks{kMemNewDelete};
};
