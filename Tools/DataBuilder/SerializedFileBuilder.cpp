#include "Tools/DataBuilder/SerializedFileBuilder.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PersistentManagerInterface.h"

namespace {

constexpr uint32_t kHeaderSize = 20;
constexpr uint32_t kObjectAlignment = 8;
constexpr uint32_t kDataAlignment = 16;
// Starts beyond this only exist in the table (corrupt variants); no bytes are placed there.
constexpr int32_t kLargestPlacement = 16 << 20;

uint32_t AlignUp(uint32_t value, uint32_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

// Appends numbers in the file's byte order and NUL-terminated strings.
class MetadataWriter {
 public:
  MetadataWriter(std::vector<uint8_t>& out, bool bigEndian) : m_Out(out), m_BigEndian(bigEndian) {}

  template <class T>
  void Write(T value) {
    uint8_t bytes[sizeof(T)];
    memcpy(bytes, &value, sizeof(T));
    if (m_BigEndian) std::reverse(bytes, bytes + sizeof(T));
    m_Out.insert(m_Out.end(), bytes, bytes + sizeof(T));
  }
  void WriteString(const std::string& text) {
    m_Out.insert(m_Out.end(), text.begin(), text.end());
    m_Out.push_back(0);
  }

 private:
  std::vector<uint8_t>& m_Out;
  bool m_BigEndian;
};

// Stands in for the persistent manager while the builder writes objects, so that references come out as
// this file sees them. Every other question of the object core gets the in-memory answers.
class BuilderReferences : public InMemoryPersistentManager {
 public:
  explicit BuilderReferences(std::map<int32_t, std::pair<int32_t, int32_t>> references)
      : InMemoryPersistentManager(false), m_References(std::move(references)) {}

  void InstanceIDToSerializedIdentifier(int32_t instanceID,
                                        LocalSerializedObjectIdentifier& identifier) override {
    identifier = {};
    auto found = m_References.find(instanceID);
    if (instanceID == 0 || found == m_References.end()) return;
    identifier.localSerializedFileIndex = found->second.first;
    identifier.localIdentifierInFile = found->second.second;
  }

 private:
  std::map<int32_t, std::pair<int32_t, int32_t>> m_References;
};

}  // namespace

std::vector<uint8_t> BigEndianBytes(uint32_t value) {
  return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

SerializedFileBuilder& SerializedFileBuilder::SetFormatVersion(uint32_t version) {
  m_FormatVersion = version;
  return *this;
}
SerializedFileBuilder& SerializedFileBuilder::SetEngineVersion(std::string version) {
  m_EngineVersion = std::move(version);
  return *this;
}
SerializedFileBuilder& SerializedFileBuilder::SetTargetPlatform(int32_t platform) {
  m_TargetPlatform = platform;
  return *this;
}
SerializedFileBuilder& SerializedFileBuilder::SetBigEndian(bool bigEndian) {
  m_BigEndian = bigEndian;
  return *this;
}
SerializedFileBuilder& SerializedFileBuilder::SetLongPathIDs(bool longPathIDs) {
  m_LongPathIDs = longPathIDs;
  return *this;
}
SerializedFileBuilder& SerializedFileBuilder::SetTypeTreeCount(int32_t count) {
  m_TypeTreeCount = count;
  return *this;
}
SerializedFileBuilder& SerializedFileBuilder::SetUserInformation(std::string text) {
  m_UserInformation = std::move(text);
  return *this;
}
SerializedFileBuilder& SerializedFileBuilder::SetDataOffset(uint32_t dataOffset) {
  m_DataOffset = dataOffset;
  return *this;
}
SerializedFileBuilder& SerializedFileBuilder::PadMetadataTo(uint32_t size) {
  m_MetadataPadding = size;
  return *this;
}
SerializedFileBuilder& SerializedFileBuilder::PadFileTo(uint32_t size) {
  m_FilePadding = size;
  return *this;
}
SerializedFileBuilder& SerializedFileBuilder::SetHeaderOverrides(const HeaderOverrides& overrides) {
  m_HeaderOverrides = overrides;
  return *this;
}

SerializedFileBuilder::ObjectEntry& SerializedFileBuilder::AddObject(int64_t pathID, int classID,
                                                                     std::vector<uint8_t> payload) {
  ObjectEntry& entry = m_Objects.emplace_back();
  entry.pathID = pathID;
  entry.classID = static_cast<int16_t>(classID);
  entry.typeID = classID;
  entry.payload = std::move(payload);
  return entry;
}

SerializedFileBuilder::ObjectEntry& SerializedFileBuilder::AddObject(int64_t pathID, Object& object) {
  ObjectEntry& entry = AddObject(pathID, object.GetClassID(), {});
  entry.source = &object;
  return entry;
}

SerializedFileBuilder& SerializedFileBuilder::AddExternal(External external) {
  m_Externals.push_back(std::move(external));
  return *this;
}

SerializedFileBuilder& SerializedFileBuilder::MapReference(int32_t instanceID, int32_t fileID,
                                                           int32_t pathID) {
  m_References[instanceID] = {fileID, pathID};
  return *this;
}

std::vector<uint8_t> SerializedFileBuilder::WritePayload(Object& object) const {
  auto references = m_References;
  for (const ObjectEntry& entry : m_Objects) {
    if (entry.source != nullptr)
      references[entry.source->GetInstanceID()] = {0, static_cast<int32_t>(entry.pathID)};
  }
  BuilderReferences translation(std::move(references));
  PersistentManagerInterface* previous = InstallPersistentManager(&translation);
  DynamicArray<uint8_t> bytes;
  MemoryCacheWriter writer(bytes);
  BinaryWriteTransfer transfer(kPersistentReferences);
  transfer.GetCachedWriter().InitWrite(writer);
  object.TransferWrite(transfer);
  transfer.GetCachedWriter().CompleteWriting();
  InstallPersistentManager(previous);
  return {bytes.begin(), bytes.end()};
}

std::vector<std::vector<uint8_t>> SerializedFileBuilder::ResolvePayloads() const {
  std::vector<std::vector<uint8_t>> payloads;
  for (const ObjectEntry& entry : m_Objects)
    payloads.push_back(entry.source != nullptr ? WritePayload(*entry.source) : entry.payload);
  return payloads;
}

SerializedFileBuilder::Layout SerializedFileBuilder::LayOutObjects(
    const std::vector<std::vector<uint8_t>>& payloads) const {
  Layout layout;
  uint32_t next = 0;
  for (size_t i = 0; i < m_Objects.size(); ++i) {
    const int32_t start =
        m_Objects[i].storedStart.value_or(static_cast<int32_t>(AlignUp(next, kObjectAlignment)));
    layout.starts.push_back(start);
    if (start < 0 || start > kLargestPlacement) continue;  // a corrupt start: nothing to place
    const size_t end = size_t(start) + payloads[i].size();
    if (layout.data.size() < end) layout.data.resize(end);
    std::copy(payloads[i].begin(), payloads[i].end(), layout.data.begin() + start);
    next = std::max(next, static_cast<uint32_t>(end));
  }
  return layout;
}

std::vector<uint8_t> SerializedFileBuilder::BuildMetadata(
    const std::vector<int32_t>& storedStarts, const std::vector<std::vector<uint8_t>>& payloads) const {
  std::vector<uint8_t> metadata;
  MetadataWriter out(metadata, m_BigEndian);
  if (m_FormatVersion >= 7) out.WriteString(m_EngineVersion);
  if (m_FormatVersion >= 8) out.Write<int32_t>(m_TargetPlatform);
  out.Write<int32_t>(m_TypeTreeCount);
  if (m_FormatVersion >= 7) out.Write<int32_t>(m_LongPathIDs ? 1 : 0);
  out.Write<int32_t>(static_cast<int32_t>(m_Objects.size()));
  for (size_t i = 0; i < m_Objects.size(); ++i) {
    const ObjectEntry& entry = m_Objects[i];
    if (m_LongPathIDs)
      out.Write<int64_t>(entry.pathID);
    else
      out.Write<int32_t>(static_cast<int32_t>(entry.pathID));
    out.Write<int32_t>(storedStarts[i]);
    out.Write<int32_t>(entry.storedSize.value_or(static_cast<int32_t>(payloads[i].size())));
    out.Write<int32_t>(entry.typeID);
    out.Write<int16_t>(entry.classID);
    out.Write<uint16_t>(entry.destroyed);
  }
  out.Write<int32_t>(static_cast<int32_t>(m_Externals.size()));
  for (const External& external : m_Externals) {
    if (m_FormatVersion >= 6) out.WriteString(external.discarded);
    if (m_FormatVersion >= 5) {
      for (uint32_t word : external.guid.data)
        out.Write<uint32_t>(word);
      out.Write<int32_t>(external.type);
    }
    out.WriteString(external.pathName);
  }
  if (m_FormatVersion >= 5) out.WriteString(m_UserInformation);
  if (metadata.size() < m_MetadataPadding) metadata.resize(m_MetadataPadding);
  return metadata;
}

std::vector<uint8_t> SerializedFileBuilder::Build() const {
  const std::vector<std::vector<uint8_t>> payloads = ResolvePayloads();
  Layout layout = LayOutObjects(payloads);
  std::vector<uint8_t> file(kHeaderSize);
  uint32_t metadataSize = 0;
  uint32_t dataOffset = 0;
  uint8_t endianness = m_BigEndian ? 1 : 0;

  if (m_FormatVersion >= 9) {
    const std::vector<uint8_t> metadata = BuildMetadata(layout.starts, payloads);
    metadataSize = static_cast<uint32_t>(metadata.size());
    dataOffset = m_DataOffset.value_or(AlignUp(kHeaderSize + metadataSize, kDataAlignment));
    file.insert(file.end(), metadata.begin(), metadata.end());
    file.resize(std::max<size_t>({file.size(), size_t(dataOffset) + layout.data.size(), m_FilePadding}));
    std::copy(layout.data.begin(), layout.data.end(), file.begin() + dataOffset);
  } else {
    // Object starts count from the start of the file, past the header.
    std::vector<int32_t> absoluteStarts;
    for (int32_t start : layout.starts)
      absoluteStarts.push_back(start + static_cast<int32_t>(kHeaderSize));
    file.insert(file.end(), layout.data.begin(), layout.data.end());
    const std::vector<uint8_t> metadata = BuildMetadata(absoluteStarts, payloads);
    if (file.size() + metadata.size() + 1 < m_FilePadding) file.resize(m_FilePadding - metadata.size() - 1);
    file.push_back(m_HeaderOverrides.endianness.value_or(endianness));
    file.insert(file.end(), metadata.begin(), metadata.end());
    metadataSize = static_cast<uint32_t>(metadata.size() + 1);
    endianness = 0;  // the header's byte is unused before version 9
  }

  const uint32_t fields[] = {m_HeaderOverrides.metadataSize.value_or(metadataSize),
                             m_HeaderOverrides.fileSize.value_or(static_cast<uint32_t>(file.size())),
                             m_HeaderOverrides.formatVersion.value_or(m_FormatVersion),
                             m_HeaderOverrides.dataOffset.value_or(dataOffset)};
  for (size_t i = 0; i < 4; ++i) {
    const std::vector<uint8_t> bytes = BigEndianBytes(fields[i]);
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<ptrdiff_t>(4 * i));
  }
  file[16] = m_FormatVersion >= 9 ? m_HeaderOverrides.endianness.value_or(endianness) : endianness;
  return file;
}

bool SerializedFileBuilder::WriteFile(const std::string& path) const {
  const std::vector<uint8_t> bytes = Build();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}
