#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Serialize/ResourceImage.h"
#include "Runtime/Core/Utilities/GUID.h"

class CacheReaderBase;
class Object;
enum ObjectCreationMode : int;

// One entry of a serialized file's object table.
struct ObjectInfo {
  int32_t pathID = 0;
  int32_t byteStart = 0;  // absolute within the file: data offset + the stored start
  int32_t byteSize = 0;
  int32_t typeID = 0;
  int16_t classID = 0;
  uint16_t isDestroyed = 0;
};

// A reference from a serialized file to another one.
struct FileIdentifier {
  std::string pathName;
  int32_t type = 0;
  GUID guid;
};

// The container of the engine's data files, scenes and asset-bundle contents: a header, a metadata block
// (engine version, target platform, object table, references to other files) and the objects' bytes, each
// written by its class's Transfer routine. The engine only reads it. Opening reads the header and the
// metadata; objects are read one at a time on request of the persistent manager. Every size, offset and
// count in a file is untrusted (files arrive inside downloaded bundles).
//
// Used by one thread at a time, under the persistent manager's loading lock.
class SerializedFile {
 public:
  static constexpr uint32_t kHeaderSize = 20;
  static constexpr uint32_t kNewestFormatVersion = 9;
  static constexpr int32_t kTargetPlatform = 9;
  // Block size of files held in memory.
  static constexpr size_t kMemoryBlockSize = 102400;

  SerializedFile();
  ~SerializedFile();
  SerializedFile(const SerializedFile&) = delete;
  SerializedFile& operator=(const SerializedFile&) = delete;

  // Opens a file on disk through a block cache and reads its header and metadata. The resource images
  // are not owned. False (the file is unusable) when any check fails.
  bool InitializeRead(const std::string& path, const ResourceImageGroup& resourceImages,
                      size_t cacheBlockSize, size_t maximumCachedBlocks, uint32_t options,
                      uint32_t readOffset = 0);
  // Opens a file whose bytes lie in memory blocks of kMemoryBlockSize (not owned), starting at readOffset.
  bool InitializeMemoryBlocks(const std::string& path, uint8_t** blocks, size_t totalSize,
                              uint32_t readOffset, uint32_t options);

  // Reads the object of a path ID. A null object is first produced by the entry's class ID with the
  // instance ID and creation mode; the produced object is returned in object. layoutMatches (when given)
  // is set false when the bytes read differ from the stored size; the object keeps what was read.
  void ReadObject(int32_t pathID, int32_t instanceID, ObjectCreationMode mode, bool isPersistent,
                  bool* layoutMatches, Object*& object);

  // An entry exists and is not destroyed.
  bool IsAvailable(int32_t pathID) const;
  // The entry's class ID; -1 for a path ID the table does not hold.
  int GetClassIDForObject(int32_t pathID) const;
  // The path IDs of every entry that is not destroyed and whose class can be produced, in table order.
  void GetAllFileIDs(std::vector<int32_t>& fileIDs) const;
  // The path ID of the last entry; 0 for an empty table.
  int32_t GetHighestID() const;
  // Marks an entry destroyed: true when it existed; else a destroyed entry is inserted and false returned.
  bool DestroyObject(int32_t pathID);
  void AddExternalRef(const FileIdentifier& identifier);

  const std::vector<ObjectInfo>& GetObjects() const { return m_Objects; }
  const std::vector<FileIdentifier>& GetExternals() const { return m_Externals; }
  const ResourceImageGroup& GetResourceImageGroup() const { return m_ResourceImageGroup; }
  uint32_t GetOptions() const { return m_Options; }
  int32_t GetTargetPlatform() const { return m_TargetPlatform; }
  bool IsByteSwapped() const { return m_ByteSwapped != 0; }
  bool IsMemoryBased() const { return m_MemoryBased != 0; }
  bool HasDestroyedChanged() const { return m_DestroyedChanged != 0; }
  // Set by the persistent manager for files it opened from an explicit path; such files stay open.
  bool IsExplicitPath() const { return m_ExplicitPath != 0; }
  void SetIsExplicitPath(bool explicitPath) { m_ExplicitPath = explicitPath ? 1 : 0; }
  // The back-end's path name (the name reports show); empty before opening.
  std::string GetPathName() const;

 private:
  struct MetadataPlacement;
  class MetadataParser;

  bool ReadHeader();
  bool ReadMetadata(const MetadataPlacement& placement);
  bool FindObject(int32_t pathID, size_t& index) const;

  uint32_t m_ReadOffset = 0;
  std::vector<ObjectInfo> m_Objects;
  // The entry after the last one found: whole-file loads ask for the objects in table order. Only a hint,
  // so readers on several threads may race on it.
  mutable std::atomic<size_t> m_NextObjectHint{0};
  uint8_t m_ByteSwapped = 0;
  uint8_t m_DestroyedChanged = 0;
  uint8_t m_MemoryBased = 0;
  uint8_t m_ExplicitPath = 0;
  uint32_t m_Options = 0;
  int32_t m_TargetPlatform = -2;
  std::vector<FileIdentifier> m_Externals;
  CacheReaderBase* m_Cacher = nullptr;  // owned
  ResourceImageGroup m_ResourceImageGroup;
};
