#include "Runtime/Persistence/SerializedFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/CacheReaderBase.h"
#include "Runtime/Core/Serialize/FileCacherRead.h"
#include "Runtime/Core/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/Object.h"

namespace {

constexpr uint32_t kInvalidMetadataSize = 0xFFFFFFFF;
constexpr int kAllHideFlags = 0xF;
// An old class ID that files still carry; the engine reads it as its successor.
constexpr int kRetiredClassID = 1012;
constexpr int kSuccessorClassID = 1011;

constexpr size_t kObjectEntrySize = 20;
constexpr size_t kLongPathIDObjectEntrySize = 24;

uint32_t ReadBigEndian32(const uint8_t* bytes) {
  return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
         uint32_t(bytes[3]);
}

// Only the exact engine version reads a file; a version text with a line break is a compatibility tag
// whose second line must be "1".
bool IsCompatibleEngineVersion(const std::string& version) {
  const size_t lineBreak = version.find('\n');
  if (lineBreak != std::string::npos) return version.compare(lineBreak + 1, std::string::npos, "1") == 0;
  return version == ORVEX_VERSION_STRING;
}

struct MetadataBufferDeleter {
  void operator()(uint8_t* buffer) const { ORVEX_FREE(kMemSerialization, buffer); }
};

}  // namespace

// Where the metadata lies, relative to the read offset, and what limits the objects.
struct SerializedFile::MetadataPlacement {
  uint32_t version = 0;
  uint64_t start = 0;
  uint32_t size = 0;
  uint32_t dataOffset = 0;
  uint64_t objectLimit = 0;
};

// Reads the packed metadata in the file's byte order. Every read checks what is left first; a read that
// runs out fails the parse.
class SerializedFile::MetadataParser {
 public:
  MetadataParser(const uint8_t* data, size_t size, bool swapBytes)
      : m_Data(data), m_Size(size), m_Swap(swapBytes) {}

  size_t Remaining() const { return m_Size - m_Position; }

  template <class T>
  bool Read(T& value) {
    if (Remaining() < sizeof(T)) return false;
    uint8_t bytes[sizeof(T)];
    memcpy(bytes, m_Data + m_Position, sizeof(T));
    if (m_Swap) std::reverse(bytes, bytes + sizeof(T));
    memcpy(&value, bytes, sizeof(T));
    m_Position += sizeof(T);
    return true;
  }

  // A NUL-terminated string whose NUL lies inside the metadata.
  bool ReadString(std::string& text) {
    const auto* begin = reinterpret_cast<const char*>(m_Data + m_Position);
    const void* nul = memchr(begin, 0, Remaining());
    if (nul == nullptr) return false;
    const size_t length = static_cast<size_t>(static_cast<const char*>(nul) - begin);
    text.assign(begin, length);
    m_Position += length + 1;
    return true;
  }
  bool SkipString() {
    std::string ignored;
    return ReadString(ignored);
  }

  // A count that the remaining bytes cannot hold, at the smallest size of one element, is corrupt.
  bool ReadCount(int32_t& count, size_t minimumElementSize) {
    return Read(count) && count >= 0 && static_cast<size_t>(count) <= Remaining() / minimumElementSize;
  }

 private:
  const uint8_t* m_Data;
  size_t m_Size;
  size_t m_Position = 0;
  bool m_Swap;
};

SerializedFile::SerializedFile() = default;

SerializedFile::~SerializedFile() {
  ORVEX_DELETE(m_Cacher, kMemFile);
}

std::string SerializedFile::GetPathName() const {
  return m_Cacher != nullptr ? m_Cacher->GetPathName() : std::string();
}

bool SerializedFile::InitializeRead(const std::string& path, const ResourceImageGroup& resourceImages,
                                    size_t cacheBlockSize, size_t maximumCachedBlocks, uint32_t options,
                                    uint32_t readOffset) {
  m_Cacher = ORVEX_NEW(FileCacherRead, kMemFile, path, cacheBlockSize, maximumCachedBlocks);
  m_ResourceImageGroup = resourceImages;
  m_Options = options | kSerializedFileRead;
  m_ReadOffset = readOffset;
  return m_Cacher != nullptr && ReadHeader();
}

bool SerializedFile::InitializeMemoryBlocks(const std::string&, uint8_t** blocks, size_t totalSize,
                                            uint32_t readOffset, uint32_t options) {
  m_MemoryBased = 1;
  m_Cacher = ORVEX_NEW(MemoryCacherReadBlocks, kMemFile, blocks, totalSize, kMemoryBlockSize);
  m_Options = options | kSerializedFileRead;
  m_ReadOffset = readOffset;
  return m_Cacher != nullptr && ReadHeader();
}

// The header's integers are big-endian whatever the file's byte order. Its checks fail without a message,
// but for a file shorter than its header states (cut short on a full disk, or an interrupted copy): that is
// reported, as is a metadata block that cannot be parsed.
bool SerializedFile::ReadHeader() {
  const size_t length = m_Cacher->GetFileLength();
  if (length < kHeaderSize || m_ReadOffset > length - kHeaderSize) return false;
  uint8_t header[kHeaderSize];
  ReadFileCache(*m_Cacher, header, m_ReadOffset, kHeaderSize);
  const uint32_t metadataSize = ReadBigEndian32(header);
  const uint32_t fileSize = ReadBigEndian32(header + 4);
  MetadataPlacement placement;
  placement.version = ReadBigEndian32(header + 8);
  if (metadataSize == kInvalidMetadataSize || placement.version == 1 ||
      placement.version > kNewestFormatVersion)
    return false;
  if (uint64_t(m_ReadOffset) + fileSize > length) {
    ErrorString(FormatString("Failed to read file '%s' because it is truncated.", GetPathName().c_str()));
    return false;
  }

  if (placement.version >= 9) {
    placement.dataOffset = ReadBigEndian32(header + 12);
    if (placement.dataOffset > fileSize) return false;
    // The metadata must lie inside the file: its size drives an allocation.
    if (fileSize < kHeaderSize || metadataSize > fileSize - kHeaderSize) return false;
    placement.start = kHeaderSize;
    placement.size = metadataSize;
    placement.objectLimit = fileSize;
    m_ByteSwapped = header[16];
  } else {
    // Older files keep the metadata at their end, after a byte that gives its byte order.
    if (metadataSize == 0 || metadataSize > fileSize) return false;
    const uint64_t metadataStart = fileSize - metadataSize;
    ReadFileCache(*m_Cacher, &m_ByteSwapped, m_ReadOffset + metadataStart, 1);
    placement.start = metadataStart + 1;
    placement.size = metadataSize - 1;
    placement.objectLimit = metadataStart;
  }
  if (m_ByteSwapped > 1) return false;

  if (!ReadMetadata(placement)) {
    ErrorString(FormatString("Failed to read file '%s' because it is corrupted.", GetPathName().c_str()));
    return false;
  }
  return true;
}

bool SerializedFile::ReadMetadata(const MetadataPlacement& placement) {
  if (placement.size == 0) return false;
  std::unique_ptr<uint8_t, MetadataBufferDeleter> buffer(
      static_cast<uint8_t*>(ORVEX_MALLOC_NULL(kMemSerialization, placement.size)));
  if (buffer == nullptr) return false;
  ReadFileCache(*m_Cacher, buffer.get(), m_ReadOffset + placement.start, placement.size);
  MetadataParser in(buffer.get(), placement.size, m_ByteSwapped != 0);
  const uint32_t version = placement.version;

  std::string engineVersion;
  if (version >= 7 && !in.ReadString(engineVersion)) return false;
  if (version >= 8) {
    if (!in.Read(m_TargetPlatform)) return false;
    if (m_TargetPlatform != kTargetPlatform) {
      ErrorString(FormatString(
          "The file can not be loaded because it was created for another build target that is not compatible "
          "with this platform.\nPlease make sure to build asset bundles using the build target platform that "
          "it "
          "is used by.\nFile's Build target is: %d\n",
          m_TargetPlatform));
      return false;
    }
  }

  int32_t typeTreeCount = 0;
  if (!in.Read(typeTreeCount)) return false;
  // The trees' layout is not known to the player: what follows the count is read as if there were none.
  if (typeTreeCount != 0)
    ErrorString("Serialized file contains typetrees but the target can't use them. Will ignore typetrees.");

  int32_t longPathIDs = 0;
  if (version >= 7 && !in.Read(longPathIDs)) return false;
  int32_t objectCount = 0;
  if (!in.ReadCount(objectCount, longPathIDs != 0 ? kLongPathIDObjectEntrySize : kObjectEntrySize))
    return false;
  m_Objects.reserve(static_cast<size_t>(objectCount));
  for (int32_t i = 0; i < objectCount; ++i) {
    ObjectInfo info;
    if (longPathIDs != 0) {
      uint64_t pathID = 0;
      if (!in.Read(pathID)) return false;
      info.pathID = static_cast<int32_t>(static_cast<uint32_t>(pathID));
    } else if (!in.Read(info.pathID)) {
      return false;
    }
    int32_t storedStart = 0;
    if (!in.Read(storedStart) || !in.Read(info.byteSize) || !in.Read(info.typeID) || !in.Read(info.classID) ||
        !in.Read(info.isDestroyed))
      return false;
    const int64_t start = int64_t(placement.dataOffset) + storedStart;
    if (start < 0 || info.byteSize < 0 || uint64_t(start) + uint64_t(info.byteSize) > placement.objectLimit ||
        start > INT32_MAX)
      return false;
    info.byteStart = static_cast<int32_t>(start);
    if (info.typeID == kRetiredClassID) info.typeID = kSuccessorClassID;
    if (info.classID == kRetiredClassID) info.classID = kSuccessorClassID;
    m_Objects.push_back(info);
  }
  // Lookups search by path ID; a table written out of order must not hide its objects from them. The data
  // tools write tables in order: checking is one pass where a stable sort copies the table back and forth.
  const auto byPathID = [](const ObjectInfo& a, const ObjectInfo& b) { return a.pathID < b.pathID; };
  if (!std::is_sorted(m_Objects.begin(), m_Objects.end(), byPathID))
    std::stable_sort(m_Objects.begin(), m_Objects.end(), byPathID);

  if (typeTreeCount == 0 && !m_Objects.empty() && (m_Options & kBuiltinResourcesFile) == 0 &&
      !IsCompatibleEngineVersion(engineVersion)) {
    ErrorString(FormatString(
        "Invalid serialized file version. File: \"%s\". Expected version: %s. Actual version: %s.",
        GetPathName().c_str(), ORVEX_VERSION_STRING, engineVersion.c_str()));
    return false;
  }

  // The smallest external: a discarded string (from version 6), GUID and type (from 5), and a path.
  const size_t minimumExternalSize = version >= 6 ? 22 : version >= 5 ? 21 : 1;
  int32_t externalCount = 0;
  if (!in.ReadCount(externalCount, minimumExternalSize)) return false;
  m_Externals.resize(static_cast<size_t>(externalCount));
  for (FileIdentifier& external : m_Externals) {
    if (version >= 6 && !in.SkipString()) return false;
    if (version >= 5) {
      for (uint32_t& word : external.guid.data) {
        if (!in.Read(word)) return false;
      }
      if (!in.Read(external.type)) return false;
    }
    if (!in.ReadString(external.pathName)) return false;
  }
  return version < 5 || in.SkipString();
}

// The first entry of the path ID, as a search finds it; the hinted entry is taken only when it is that.
bool SerializedFile::FindObject(int32_t pathID, size_t& index) const {
  const size_t hint = m_NextObjectHint.load(std::memory_order_relaxed);
  if (hint < m_Objects.size() && m_Objects[hint].pathID == pathID &&
      (hint == 0 || m_Objects[hint - 1].pathID != pathID)) {
    index = hint;
  } else {
    auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                                  [](const ObjectInfo& info, int32_t id) { return info.pathID < id; });
    if (found == m_Objects.end() || found->pathID != pathID) return false;
    index = static_cast<size_t>(found - m_Objects.begin());
  }
  m_NextObjectHint.store(index + 1, std::memory_order_relaxed);
  return true;
}

void SerializedFile::ReadObject(int32_t pathID, int32_t instanceID, ObjectCreationMode mode,
                                bool isPersistent, bool* layoutMatches, Object*& object) {
  size_t index = 0;
  if (!FindObject(pathID, index) || m_Objects[index].isDestroyed != 0) return;
  const ObjectInfo info = m_Objects[index];
  if (object == nullptr) {
    object = Object::Produce(info.classID, instanceID, kMemBaseObject, mode);
    if (object == nullptr) {
      ErrorString("Could not produce class with ID " + IntToString(info.classID));
      return;
    }
  }
  object->SetIsPersistent(isPersistent);

  // A file in the other byte order lists its objects, but their data cannot be read.
  if (m_ByteSwapped == 0) {
    uint32_t options = m_Options | kPersistentReferences;
    if (mode == kCreateObjectFromLoadingThread) options |= kLoadingThread;
    BinaryReadTransfer transfer(options);
    CachedReader& reader = transfer.GetCachedReader();
    const size_t start = size_t(m_ReadOffset) + size_t(info.byteStart);
    reader.InitRead(*m_Cacher, start, static_cast<size_t>(info.byteSize));
    // Padding inside the object counts from the file's first byte, wherever the file lies in its source.
    reader.SetAlignmentOrigin(m_ReadOffset);
    reader.SetResourceImageGroup(m_ResourceImageGroup);
    object->TransferRead(transfer);
    const int read = static_cast<int>(reader.End() - start);
    if (read != info.byteSize) {
      if (info.classID == ClassID::ScriptBehaviour) {
        ErrorStringObject(
            FormatString("A script behaviour has a different serialization layout when loading. "
                         "(Read %d bytes but expected %d bytes)\nDid you #ifdef ORVEX_EDITOR a "
                         "section of your serialized properties in any of your scripts?",
                         read, info.byteSize),
            object);
      } else {
        ErrorStringObject(
            FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but "
                         "expected %d bytes)",
                         Object::ClassIDToString(info.classID), read, info.byteSize),
            object);
      }
      if (layoutMatches != nullptr) *layoutMatches = false;
    }
  }
  if ((m_Options & kBuiltinResourcesFile) != 0) object->SetHideFlags(object->GetHideFlags() | kAllHideFlags);
}

bool SerializedFile::IsAvailable(int32_t pathID) const {
  size_t index = 0;
  return FindObject(pathID, index) && m_Objects[index].isDestroyed == 0;
}

int SerializedFile::GetClassIDForObject(int32_t pathID) const {
  size_t index = 0;
  return FindObject(pathID, index) ? m_Objects[index].classID : -1;
}

void SerializedFile::GetAllFileIDs(std::vector<int32_t>& fileIDs) const {
  fileIDs.reserve(fileIDs.size() + m_Objects.size());
  for (const ObjectInfo& info : m_Objects) {
    if (info.isDestroyed != 0) continue;
    const ClassInfo* classInfo = Object::GetClassInfo(info.classID);
    if (classInfo != nullptr && classInfo->factory != nullptr && !classInfo->isAbstract)
      fileIDs.push_back(info.pathID);
  }
}

int32_t SerializedFile::GetHighestID() const {
  return m_Objects.empty() ? 0 : m_Objects.back().pathID;
}

bool SerializedFile::DestroyObject(int32_t pathID) {
  m_DestroyedChanged = 1;
  auto place = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                                [](const ObjectInfo& info, int32_t id) { return info.pathID < id; });
  if (place != m_Objects.end() && place->pathID == pathID) {
    place->isDestroyed = 1;
    return true;
  }
  ObjectInfo destroyed;
  destroyed.pathID = pathID;
  destroyed.isDestroyed = 1;
  m_Objects.insert(place, destroyed);
  return false;
}

void SerializedFile::AddExternalRef(const FileIdentifier& identifier) {
  m_Externals.push_back(identifier);
}
