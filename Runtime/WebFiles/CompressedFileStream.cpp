#include "Runtime/WebFiles/CompressedFileStream.h"

#include <lzma.h>

#include <algorithm>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/WebFiles/Internal/LzmaBigBuffer.h"

namespace {

// Error codes the header report carries: the properties are not supported, or the decoder's tables or
// dictionary cannot be allocated.
constexpr int kLzmaErrorMemory = 2;
constexpr int kLzmaErrorUnsupported = 4;
// The dictionary the header asks for is bounded by the body it stated: a decoder never looks further back
// than the bytes it has produced. A 13-byte header could otherwise reserve 4 GiB before any data.
constexpr uint32_t kSmallestDictionary = 4096;
// Above the largest dictionary the standard encoder presets use (64 MiB); larger is refused as unallocatable.
constexpr uint32_t kLargestDictionary = 64u << 20;
// lc < 9, lp < 5, pb < 5 packed as (pb * 5 + lp) * 9 + lc.
constexpr uint8_t kLargestPropertiesByte = (4 * 5 + 4) * 9 + 8;

void* LzmaAlloc(void* /*opaque*/, size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  return LzmaBigBufferAlloc(count * size);
}

void LzmaFree(void* /*opaque*/, void* pointer) {
  LzmaBigBufferFree(pointer);
}

const lzma_allocator kLzmaAllocator = {&LzmaAlloc, &LzmaFree, nullptr};

uint32_t LittleEndianUInt32(const uint8_t* bytes) {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// The decoder of the properties byte; liblzma decodes LZMA1 only with lc + lp at most 4.
bool DecodePropertiesByte(uint8_t byte, lzma_options_lzma& options) {
  if (byte > kLargestPropertiesByte) return false;
  options.pb = byte / (9 * 5);
  byte = static_cast<uint8_t>(byte - options.pb * 9 * 5);
  options.lp = byte / 9;
  options.lc = byte - options.lp * 9;
  return options.lc + options.lp <= LZMA_LCLP_MAX;
}

}  // namespace

struct CompressedFileStream::LzmaDecoder {
  lzma_stream stream = LZMA_STREAM_INIT;
};

CompressedFileStream::~CompressedFileStream() {
  FreeDecoder();
  DestroyDecoderState();
}

void CompressedFileStream::Feed(const uint8_t* data, uint32_t length) {
  if (HasError()) return;
  if (!m_DecoderReady) {
    ReadLzmaHeader(data, length);
    if (!m_DecoderReady) return;
    data += kLzmaHeaderSize;
    length -= kLzmaHeaderSize;
  }
  Decompress(data, length);
}

void CompressedFileStream::ReadLzmaHeader(const uint8_t* data, uint32_t length) {
  // The header is never assembled from two pieces: the first piece must hold all of it.
  if (length < kLzmaHeaderSize) {
    SetError(FormatString("Invalid Orvex Web File (LZMA header to short, got %d, needed %d).", int(length),
                          int(kLzmaHeaderSize)));
    return;
  }
  m_TotalSize = LittleEndianUInt32(data + 5);

  const int errorCode = CreateDecoderState(data);
  if (errorCode != 0) {
    SetError(
        FormatString("Invalid Orvex Web File (Couldn't Decode LZMA Header, Error %d, props: "
                     "%02x%02x%02x%02x%02x)",
                     errorCode, data[0], data[1], data[2], data[3], data[4]));
    return;
  }

  m_OutputBuffer = static_cast<uint8_t*>(ORVEX_MALLOC_NULL(kMemFile, kOutputBufferSize));
  if (m_OutputBuffer == nullptr) {
    // Without the buffer nothing can be decoded: fail now rather than ignore every later piece.
    SetError(FormatString("Could not allocate decompress buffer (size %d)", int(kOutputBufferSize)));
    DestroyDecoderState();
    return;
  }
  m_DecoderReady = true;
}

int CompressedFileStream::CreateDecoderState(const uint8_t* properties) {
  lzma_options_lzma options{};
  if (!DecodePropertiesByte(properties[0], options)) return kLzmaErrorUnsupported;
  options.dict_size =
      std::max(kSmallestDictionary, std::min(LittleEndianUInt32(properties + 1), m_TotalSize));
  if (options.dict_size > kLargestDictionary) return kLzmaErrorMemory;
  // The size is known, so decoding ends there; an end marker right behind it is accepted too, as the
  // stand-alone encoders write one.
  options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
  options.ext_size_low = m_TotalSize;
  options.ext_size_high = 0;

  m_Decoder = ORVEX_NEW(LzmaDecoder, kMemFile);
  if (m_Decoder == nullptr) return kLzmaErrorMemory;
  m_Decoder->stream.allocator = &kLzmaAllocator;
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  const lzma_ret result = lzma_raw_decoder(&m_Decoder->stream, filters);
  if (result == LZMA_OK) return 0;
  DestroyDecoderState();
  return result == LZMA_MEM_ERROR ? kLzmaErrorMemory : kLzmaErrorUnsupported;
}

void CompressedFileStream::Decompress(const uint8_t* data, uint32_t length) {
  lzma_stream& stream = m_Decoder->stream;
  uint32_t consumed = 0;
  // Keep calling after the input is used up until a call produces nothing: the decoder may hold output.
  for (;;) {
    const uint32_t decoded = m_DecodedSize.load(std::memory_order_relaxed);
    const uint32_t room = std::min(kOutputBufferSize, m_TotalSize - decoded);
    if (room == 0) return;
    stream.next_in = data + consumed;
    stream.avail_in = length - consumed;
    stream.next_out = m_OutputBuffer;
    stream.avail_out = room;
    const lzma_ret result = lzma_code(&stream, LZMA_RUN);
    // LZMA_BUF_ERROR only says that no progress was possible: the decoder needs more input.
    if (result != LZMA_OK && result != LZMA_STREAM_END && result != LZMA_BUF_ERROR) {
      SetError(kWebFileDecompressionFailure);
      return;
    }
    const uint32_t produced = room - static_cast<uint32_t>(stream.avail_out);
    if (produced == 0) return;
    WriteDecompressed(produced);
    if (HasError()) return;
    m_DecodedSize.store(decoded + produced, std::memory_order_release);
    consumed = length - static_cast<uint32_t>(stream.avail_in);
  }
}

void CompressedFileStream::FreeDecoder() {
  if (m_OutputBuffer != nullptr) {
    ORVEX_FREE(kMemFile, m_OutputBuffer);
    m_OutputBuffer = nullptr;
  }
  if (m_DecoderReady) DestroyDecoderState();
  m_DecoderReady = false;
}

void CompressedFileStream::DestroyDecoderState() {
  if (m_Decoder == nullptr) return;
  lzma_end(&m_Decoder->stream);
  ORVEX_DELETE(m_Decoder, kMemFile);
  m_Decoder = nullptr;
}
