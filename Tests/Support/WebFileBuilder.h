#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/WebFiles/WebFileFormat.h"

// Builds web files for tests, so each case shows what the file holds: a header, and a body that is a
// directory followed by the contained files, stored or LZMA-compressed.

// Which real encoder makes a compressed body.
enum class LzmaEncoder {
  kLiblzma,    // liblzma's stand-alone (".lzma") encoder
  kXzProgram,  // the xz program with --format=lzma
};

std::string BigEndianUInt32Bytes(uint32_t value);

// The stand-alone LZMA form of the bytes at the given preset (6 uses an 8 MiB dictionary). Both encoders
// write an unknown size (eight 0xFF bytes) and an end marker; bytes 5 to 12 are patched with the real size,
// as the engine's bundles carry it.
std::string CompressLzmaAlone(const std::string& bytes, LzmaEncoder encoder = LzmaEncoder::kLiblzma,
                              uint32_t preset = 6);

struct WebFileDirectoryRecord {
  std::string name;
  uint32_t offset = 0;
  uint32_t size = 0;
};

// The directory: file count, then per record the zero-terminated name, offset and size.
std::string EncodeWebFileDirectory(const std::vector<WebFileDirectoryRecord>& records);

// The header bytes of the given fields: the signature from `compressed`, the complete file size from format
// version 2 on and a trailing zero word from version 3 on. The header size is written as given; padding
// zero bytes follow when it is larger than the fields.
std::string EncodeWebFileHeader(const WebFileHeader& header);

class WebFileBuilder {
 public:
  WebFileBuilder& AddFile(std::string name, std::string data);
  // Level ends in the uncompressed body; without a call there is one level ending at the end of the body.
  WebFileBuilder& SetLevels(std::vector<uint32_t> levelEnds, uint32_t levelsNeeded);
  WebFileBuilder& SetFormatVersion(uint32_t version);
  WebFileBuilder& SetVersionTexts(std::string a, std::string b);
  // Zero bytes between the header fields and the body.
  WebFileBuilder& SetHeaderPadding(uint32_t bytes);
  WebFileBuilder& SetEncoder(LzmaEncoder encoder, uint32_t preset);
  // Writes the directory records in this order of the files (a permutation of their indices), while the
  // bytes stay in the order the files were added.
  WebFileBuilder& SetDirectoryOrder(std::vector<size_t> order);

  // The uncompressed body: the directory, then the files' bytes in the order they were added.
  std::string BuildBody() const;
  // The whole file: "OrvexWeb" with an LZMA body when compressed, else "OrvexRaw".
  std::string Build(bool compressed) const;
  // The header of Build(compressed) for a body of bodySize bytes as it is stored in the file.
  WebFileHeader MakeHeader(bool compressed, uint32_t storedBodySize) const;

  uint32_t DirectorySize() const;
  uint32_t FileOffset(size_t index) const;
  uint32_t BodySize() const;

 private:
  struct Content {
    std::string name;
    std::string data;
  };

  std::vector<Content> m_Files;
  std::vector<uint32_t> m_LevelEnds;
  bool m_LevelsSet = false;
  uint32_t m_LevelsNeeded = 1;
  uint32_t m_FormatVersion = 3;
  std::string m_VersionTextA = "3.x.x";
  std::string m_VersionTextB = "4.6.8p1";
  uint32_t m_HeaderPadding = 0;
  LzmaEncoder m_Encoder = LzmaEncoder::kLiblzma;
  uint32_t m_Preset = 6;
  std::vector<size_t> m_DirectoryOrder;
};
