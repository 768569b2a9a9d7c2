#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The web file: the container downloaded bundles arrive in. A header, then a body that is LZMA-compressed
// ("OrvexWeb") or stored ("OrvexRaw"); the uncompressed body starts with a directory of the files it holds.
// Every integer of the format is a big-endian UInt32; texts end with a zero byte.

// The uncompressed body is kept in blocks of this size, so no large contiguous allocation is needed and the
// serialized-file reader can read contained files straight from the blocks.
inline constexpr uint32_t kWebFileBlockSize = 102400;

// Error texts a web file can cause; the stream that meets one stores it, its owner reports it.
inline constexpr char kWebFileCantParseHeader[] = "Invalid Orvex Web File (Can't parse header).";
inline constexpr char kWebFileCantReadDirectory[] = "Invalid Orvex Web File (Can't read Directory).";
inline constexpr char kWebFileDecompressionFailure[] = "Invalid Orvex Web File (Decompression Failure).";
inline constexpr char kWebFileBadLength[] = "Bad file length.";

struct WebFileLevel {
  uint32_t keptWord = 0;
  // Offset in the uncompressed body up to which the level's data reaches.
  uint32_t levelEnd = 0;
};

struct WebFileHeader {
  uint32_t formatVersion = 0;
  std::string versionTextA;
  std::string versionTextB;
  uint32_t headerWord = 0;
  // Offset of the body from the start of the file.
  uint32_t headerSize = 0;
  // Header and body together; 0 when the format version is below 2.
  uint32_t completeFileSize = 0;
  uint32_t levelsNeeded = 0;
  std::vector<WebFileLevel> levels;
  bool complete = false;
  bool compressed = false;
};

// One contained file as the file streams keep it.
struct WebFileEntry {
  // The directory name in canonical relative form: never absolute, never above the body's root.
  std::string name;
  uint32_t end = 0;
  // The stream's table of kWebFileBlockSize blocks holding the uncompressed body; null when the body is not
  // kept in memory.
  uint8_t** blocks = nullptr;
  uint32_t start = 0;
};

enum WebFileHeaderResult : int {
  kWebFileHeaderComplete = 0,
  kWebFileHeaderNeedsMoreData = 1,
  kWebFileHeaderInvalid = 2,
};

// Parses the header from [begin, end), which starts at the file's first byte; see WebFileHeaderResult. May
// be called again with a longer range: each call parses from the start.
int ParseWebFileHeader(WebFileHeader& header, const uint8_t* begin, const uint8_t* end);

// Both leave cursor and result unchanged and return false when the bytes before end do not hold the value.
bool ReadBigEndianUInt32(const uint8_t*& cursor, const uint8_t* end, uint32_t& value);
bool ReadZeroTerminatedString(const uint8_t*& cursor, const uint8_t* end, std::string& text);
