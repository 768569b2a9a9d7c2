// Downloaded web files are untrusted: fuzzes the header parser, the directory parser and the body taken
// into memory blocks, stored or LZMA-decoded, with the entries read back through the blocks.
#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/WebFiles/CompressedFileStreamMemory.h"
#include "Runtime/WebFiles/FileStream.h"
#include "Runtime/WebFiles/UncompressedFileStream.h"
#include "Runtime/Core/WebFiles/WebFileFormat.h"

namespace {

// Canonical relative names never climb out of the body's root: no leading '/', no "." or ".." component.
bool IsCanonicalRelative(const std::string& name) {
  if (!name.empty() && name.front() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string component = name.substr(start, end - start);
    if (component == "." || component == "..") return false;
    start = end + 1;
  }
  return true;
}

// Records every directory record, as the disk-cache streams do.
class DirectoryRecorder final : public FileStream {
 public:
  void AddFile(const std::string& name, uint32_t start, uint32_t end) override {
    if (start > end || !IsCanonicalRelative(name)) __builtin_trap();
    m_Entries.push_back({name, end, nullptr, start});
  }
  void Finish() override {}
  void Abort() override {}
  void Feed(const uint8_t*, uint32_t) override {}
  int GetKind() const override { return kUncompressedDiskCache; }
  uint32_t GetTotalSize() const override { return 0; }
  uint32_t GetDownloadedSize() const override { return 0; }
};

int QuietConsole(int, const char*, va_list) {
  return 0;
}

uint8_t ReadBlocks(uint8_t* const* blocks, uint32_t position) {
  return blocks[position / kWebFileBlockSize][position % kWebFileBlockSize];
}

// Every listed byte must lie in a block that exists: the sanitizer sees a read of one never written.
uint32_t TouchEntries(const FileStream& stream) {
  uint32_t sum = 0;
  for (const WebFileEntry& entry : stream.GetEntries()) {
    for (uint32_t position = entry.start; position < entry.end; position += 4096)
      sum += ReadBlocks(entry.blocks, position);
    if (entry.start < entry.end) sum += ReadBlocks(entry.blocks, entry.end - 1);
  }
  return sum;
}

// Two pieces, as a download arrives: the directory is looked for between them, so entries are listed
// while only part of the body is there, and decoding resumes in the middle of the stream.
template <class Stream>
void TakeBody(Stream& stream, const uint8_t* body, uint32_t bodySize, uint32_t firstPiece) {
  firstPiece = std::min(firstPiece, bodySize);
  stream.Feed(body, firstPiece);
  stream.RefreshDirectory(true);
  TouchEntries(stream);
  stream.Feed(body + firstPiece, bodySize - firstPiece);
  stream.Finish();
  TouchEntries(stream);
}

void TakeStoredBody(const WebFileHeader& header, const uint8_t* body, uint32_t bodySize) {
  UncompressedFileStream stream;
  stream.SetExpectedSize(header.completeFileSize - header.headerSize);
  TakeBody(stream, body, bodySize, header.levels.empty() ? 1 : header.levels[0].levelEnd);
}

void TakeCompressedBody(const uint8_t* body, uint32_t bodySize) {
  CompressedFileStreamMemory stream;
  // The LZMA header must come whole with the first piece.
  TakeBody(stream, body, bodySize, CompressedFileStream::kLzmaHeaderSize + bodySize / 2);
  stream.Abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetPrintfConsoleHook(&QuietConsole);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WebFileHeader header;
  if (ParseWebFileHeader(header, data, data + size) != kWebFileHeaderComplete) return 0;
  if (header.headerSize > size || header.levelsNeeded > header.levels.size()) __builtin_trap();
  const uint8_t* body = data + header.headerSize;
  const uint32_t bodySize = static_cast<uint32_t>(std::min<size_t>(size - header.headerSize, UINT32_MAX));

  DirectoryRecorder recorder;
  recorder.ReadDirectory(body, bodySize);
  if (header.compressed)
    TakeCompressedBody(body, bodySize);
  else
    TakeStoredBody(header, body, bodySize);
  return 0;
}
