#include "Runtime/Core/WebFiles/WebFileFormat.h"

#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kCompressedSignature = "OrvexWeb";
constexpr std::string_view kRawSignature = "OrvexRaw";
constexpr uint32_t kLevelRecordSize = 8;

// Reads the level records. A count the bytes at hand cannot hold needs more data, and is checked before
// the vector is sized, so a corrupt count never drives an allocation.
bool ReadLevels(WebFileHeader& header, uint32_t count, const uint8_t*& cursor, const uint8_t* end) {
  if (count > static_cast<size_t>(end - cursor) / kLevelRecordSize) return false;
  header.levels.resize(count);
  for (WebFileLevel& level : header.levels) {
    ReadBigEndianUInt32(cursor, end, level.keptWord);
    ReadBigEndianUInt32(cursor, end, level.levelEnd);
  }
  return true;
}

int ParseFixedFields(WebFileHeader& header, const uint8_t* begin, const uint8_t* end) {
  const uint8_t* cursor = begin;
  std::string signature;
  if (!ReadZeroTerminatedString(cursor, end, signature)) return kWebFileHeaderNeedsMoreData;
  if (signature != kCompressedSignature && signature != kRawSignature) return kWebFileHeaderInvalid;
  header.compressed = signature == kCompressedSignature;

  if (!ReadBigEndianUInt32(cursor, end, header.formatVersion) ||
      !ReadZeroTerminatedString(cursor, end, header.versionTextA) ||
      !ReadZeroTerminatedString(cursor, end, header.versionTextB) ||
      !ReadBigEndianUInt32(cursor, end, header.headerWord) ||
      !ReadBigEndianUInt32(cursor, end, header.headerSize))
    return kWebFileHeaderNeedsMoreData;
  if (header.headerSize > static_cast<size_t>(end - begin)) return kWebFileHeaderNeedsMoreData;

  uint32_t levelCount = 0;
  if (!ReadBigEndianUInt32(cursor, end, header.levelsNeeded) || !ReadBigEndianUInt32(cursor, end, levelCount))
    return kWebFileHeaderNeedsMoreData;
  if (header.levelsNeeded > levelCount) return kWebFileHeaderInvalid;
  if (!ReadLevels(header, levelCount, cursor, end)) return kWebFileHeaderNeedsMoreData;

  header.completeFileSize = 0;
  if (header.formatVersion >= 2) {
    uint32_t trailingWord = 0;
    if (!ReadBigEndianUInt32(cursor, end, header.completeFileSize)) return kWebFileHeaderNeedsMoreData;
    if (header.formatVersion >= 3 && !ReadBigEndianUInt32(cursor, end, trailingWord))
      return kWebFileHeaderNeedsMoreData;
  }
  return kWebFileHeaderComplete;
}

// A stored body is as long as the complete size minus the header size; without a complete size (format
// version 1), or with one below the header size, that length does not exist.
bool HasDerivableRawLength(const WebFileHeader& header) {
  return header.compressed || (header.formatVersion >= 2 && header.completeFileSize >= header.headerSize);
}

}  // namespace

bool ReadBigEndianUInt32(const uint8_t*& cursor, const uint8_t* end, uint32_t& value) {
  if (end - cursor < 4) return false;
  value =
      uint32_t(cursor[0]) << 24 | uint32_t(cursor[1]) << 16 | uint32_t(cursor[2]) << 8 | uint32_t(cursor[3]);
  cursor += 4;
  return true;
}

bool ReadZeroTerminatedString(const uint8_t*& cursor, const uint8_t* end, std::string& text) {
  if (cursor >= end) return false;
  const void* zero = std::memchr(cursor, 0, static_cast<size_t>(end - cursor));
  if (zero == nullptr) return false;
  const uint8_t* terminator = static_cast<const uint8_t*>(zero);
  text.assign(reinterpret_cast<const char*>(cursor), static_cast<size_t>(terminator - cursor));
  cursor = terminator + 1;
  return true;
}

int ParseWebFileHeader(WebFileHeader& header, const uint8_t* begin, const uint8_t* end) {
  header.complete = false;
  const int result = ParseFixedFields(header, begin, end);
  if (result != kWebFileHeaderComplete) return result;
  if (!HasDerivableRawLength(header)) return kWebFileHeaderInvalid;
  header.complete = true;
  return kWebFileHeaderComplete;
}
