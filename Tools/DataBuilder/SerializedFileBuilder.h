#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Utilities/GUID.h"

class Object;

// Writes serialized files the way the engine's data tools lay them out, so each case shows what a file
// holds: a header, the metadata (engine version, target platform, object table, externals, user text) and
// the objects' bytes. Objects are given as payload bytes, or as engine objects whose bytes the engine's own
// binary write transfer produces when the file is built; their references to objects of the same file (and
// to mapped objects of other files) are written as (file ID, path ID).
//
// Format versions 2 to 9. Version 9 puts the metadata after the header and the objects at the data offset;
// older versions put the objects after the header (their starts counted from the start of the file) and
// the metadata, led by its byte-order byte, at the end. Below version 7 there is no engine version, below
// 8 no target platform, below 5 externals are paths only and there is no user text.
//
// The overrides make corrupt variants: sizes and positions that disagree with the content.
class SerializedFileBuilder {
 public:
  struct ObjectEntry {
    int64_t pathID = 0;  // all 64 bits are written with long path IDs
    int16_t classID = 0;
    int32_t typeID = 0;
    uint16_t destroyed = 0;
    std::vector<uint8_t> payload;
    Object* source = nullptr;  // written when the file is built, replacing the payload
    // Placement, relative to the data offset (from the start of the file before version 9). Without it
    // objects follow each other, each at a multiple of 8.
    std::optional<int32_t> storedStart;
    std::optional<int32_t> storedSize;  // the size the table claims; the payload's size without it
  };
  struct External {
    std::string pathName;
    GUID guid;
    int32_t type = 0;
    std::string discarded;  // the string written before the GUID from version 6 on
  };
  struct HeaderOverrides {
    std::optional<uint32_t> metadataSize;
    std::optional<uint32_t> fileSize;
    std::optional<uint32_t> formatVersion;
    std::optional<uint32_t> dataOffset;
    std::optional<uint8_t> endianness;  // the header's byte from version 9, the metadata's first byte before
  };

  SerializedFileBuilder& SetFormatVersion(uint32_t version);
  SerializedFileBuilder& SetEngineVersion(std::string version);
  SerializedFileBuilder& SetTargetPlatform(int32_t platform);
  // The metadata in big-endian order (the header is big-endian always).
  SerializedFileBuilder& SetBigEndian(bool bigEndian);
  SerializedFileBuilder& SetLongPathIDs(bool longPathIDs);
  // The count only: no trees follow it.
  SerializedFileBuilder& SetTypeTreeCount(int32_t count);
  SerializedFileBuilder& SetUserInformation(std::string text);
  // Version 9: where the objects start; without it the first multiple of 16 after the metadata.
  SerializedFileBuilder& SetDataOffset(uint32_t dataOffset);
  // Zero bytes after the metadata's fields (the reader ignores them) up to this size.
  SerializedFileBuilder& PadMetadataTo(uint32_t size);
  // Zero bytes after the objects up to this file size.
  SerializedFileBuilder& PadFileTo(uint32_t size);
  SerializedFileBuilder& SetHeaderOverrides(const HeaderOverrides& overrides);

  ObjectEntry& AddObject(int64_t pathID, int classID, std::vector<uint8_t> payload);
  // The object's bytes are written when the file is built; the object must live until then.
  ObjectEntry& AddObject(int64_t pathID, Object& object);
  SerializedFileBuilder& AddExternal(External external);
  // A reference to an object of another file (file ID n >= 1 is the n-th external).
  SerializedFileBuilder& MapReference(int32_t instanceID, int32_t fileID, int32_t pathID);

  std::vector<uint8_t> Build() const;
  // Builds and writes the file; false when it cannot be written.
  bool WriteFile(const std::string& path) const;

  // The bytes an object's binary write transfer produces with references resolved as in this file.
  std::vector<uint8_t> WritePayload(Object& object) const;

  uint32_t GetFormatVersion() const { return m_FormatVersion; }

 private:
  struct Layout {
    std::vector<int32_t> starts;  // per object, relative to the data region
    std::vector<uint8_t> data;    // the data region
  };

  Layout LayOutObjects(const std::vector<std::vector<uint8_t>>& payloads) const;
  std::vector<uint8_t> BuildMetadata(const std::vector<int32_t>& storedStarts,
                                     const std::vector<std::vector<uint8_t>>& payloads) const;
  std::vector<std::vector<uint8_t>> ResolvePayloads() const;

  uint32_t m_FormatVersion = 9;
  std::string m_EngineVersion = ORVEX_VERSION_STRING;
  int32_t m_TargetPlatform = 9;
  bool m_BigEndian = false;
  bool m_LongPathIDs = false;
  int32_t m_TypeTreeCount = 0;
  std::string m_UserInformation;
  std::optional<uint32_t> m_DataOffset;
  uint32_t m_MetadataPadding = 0;
  uint32_t m_FilePadding = 0;
  HeaderOverrides m_HeaderOverrides;
  std::vector<ObjectEntry> m_Objects;
  std::vector<External> m_Externals;
  std::map<int32_t, std::pair<int32_t, int32_t>> m_References;  // instance ID -> (file ID, path ID)
};

// The four bytes of a big-endian 32-bit number, as the header holds them.
std::vector<uint8_t> BigEndianBytes(uint32_t value);
