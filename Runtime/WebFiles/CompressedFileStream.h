#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/WebFiles/FileStream.h"

// Decodes an "OrvexWeb" body: the 13-byte LZMA header (5 property bytes, an 8-byte little-endian size of
// which the low 32 bits count) must arrive with the first piece; every piece is then decoded into one
// 256 KiB output buffer and handed to WriteDecompressed, which stores it.
class CompressedFileStream : public FileStream {
 public:
  static constexpr uint32_t kLzmaHeaderSize = 13;
  static constexpr uint32_t kOutputBufferSize = 262144;

  CompressedFileStream() = default;
  ~CompressedFileStream() override;

  void Feed(const uint8_t* data, uint32_t length) override;
  void Abort() override { FreeDecoder(); }
  uint32_t GetTotalSize() const override { return m_TotalSize; }
  uint32_t GetDownloadedSize() const override { return m_DecodedSize.load(std::memory_order_acquire); }

  // Stores the next length bytes of decoded output from the output buffer at the current decoded size.
  // It may fail the stream (SetError); decoding then stops.
  virtual void WriteDecompressed(uint32_t length) = 0;

 protected:
  void FreeDecoder();
  const uint8_t* GetOutputBuffer() const { return m_OutputBuffer; }

 private:
  struct LzmaDecoder;

  void ReadLzmaHeader(const uint8_t* data, uint32_t length);
  // From the 5 property bytes: 0, or the error code of the header report.
  int CreateDecoderState(const uint8_t* properties);
  void Decompress(const uint8_t* data, uint32_t length);
  void DestroyDecoderState();

  bool m_DecoderReady = false;
  LzmaDecoder* m_Decoder = nullptr;
  uint32_t m_TotalSize = 0;
  // Stored by the decompression thread after the bytes below it are in place; read from the main thread.
  std::atomic<uint32_t> m_DecodedSize{0};
  uint8_t* m_OutputBuffer = nullptr;
};
