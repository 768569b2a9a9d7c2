#include "Runtime/Persistence/Remapper.h"

#include <algorithm>
#include <climits>

#include "Runtime/Objects/Object.h"

namespace {

constexpr int64_t kLargestPersistentID = INT32_MAX - 1;
// How far a file's largest path ID may lie beyond its object count for a preallocated range: files whose
// objects were deleted and added again leave gaps, but not gaps many times the file.
constexpr int64_t kPreallocatedPathIDsPerObject = 4;
constexpr int64_t kPreallocationSlack = 256;

}  // namespace

Remapper::Remapper() : m_IdentifierToInstanceID(kMemPoolAlloc), m_InstanceIDToIdentifier(kMemPoolAlloc) {}

bool Remapper::IsInPreallocatedRange(const SerializedIdentifier& identifier) const {
  return identifier.serializedFileIndex == m_PreallocatedFileIndex && identifier.pathID >= 0 &&
         identifier.pathID <= (m_PreallocatedEnd - m_PreallocatedStart) / 2;
}

int32_t Remapper::GetOrCreateInstanceID(const SerializedIdentifier& identifier) {
  if (identifier.serializedFileIndex == -1) return 0;
  // Path IDs of the preallocated file outside its range take ordinary IDs: computed ones would belong to
  // other objects.
  if (HasPreallocatedRange() && IsInPreallocatedRange(identifier))
    return m_PreallocatedStart + 2 * identifier.pathID;

  const uint64_t key = KeyOf(identifier);
  if (const int32_t* known = m_IdentifierToInstanceID.Find(key)) return *known;
  if (m_HighestInstanceID > kLargestPersistentID - 2) return 0;
  m_HighestInstanceID += 2;
  m_IdentifierToInstanceID.Set(key, m_HighestInstanceID);
  m_InstanceIDToIdentifier.Set(m_HighestInstanceID, identifier);
  return m_HighestInstanceID;
}

bool Remapper::InstanceIDToSerializedIdentifier(int32_t instanceID, SerializedIdentifier& identifier) const {
  if (IsPreallocatedID(instanceID)) {
    identifier.serializedFileIndex = m_PreallocatedFileIndex;
    identifier.pathID = (instanceID - m_PreallocatedStart) / 2;
    return true;
  }
  const SerializedIdentifier* found = m_InstanceIDToIdentifier.Find(instanceID);
  if (found == nullptr) {
    identifier = SerializedIdentifier{-1, 0};
    return false;
  }
  identifier = *found;
  return true;
}

std::vector<std::pair<int32_t, int32_t>> Remapper::FileEntries(int32_t fileIndex) const {
  std::vector<std::pair<int32_t, int32_t>> entries;
  m_InstanceIDToIdentifier.ForEach([&](int32_t instanceID, const SerializedIdentifier& identifier) {
    if (identifier.serializedFileIndex == fileIndex) entries.emplace_back(identifier.pathID, instanceID);
  });
  std::sort(entries.begin(), entries.end());
  return entries;
}

void Remapper::RemoveFile(int32_t fileIndex, std::vector<int32_t>& removed) {
  for (const auto& [pathID, instanceID] : FileEntries(fileIndex)) {
    m_IdentifierToInstanceID.Erase(KeyOf(SerializedIdentifier{fileIndex, pathID}));
    m_InstanceIDToIdentifier.Erase(instanceID);
    removed.push_back(instanceID);
  }
}

void Remapper::Remove(int32_t instanceID) {
  const SerializedIdentifier* found = m_InstanceIDToIdentifier.Find(instanceID);
  if (found == nullptr) return;
  m_IdentifierToInstanceID.Erase(KeyOf(*found));
  m_InstanceIDToIdentifier.Erase(instanceID);
}

void Remapper::CollectLoadedInstanceIDs(int32_t fileIndex, std::set<int32_t>& loaded) const {
  for (const auto& entry : FileEntries(fileIndex)) {
    if (Object::IDToPointer(entry.second) != nullptr) loaded.insert(entry.second);
  }
}

bool Remapper::PreallocateIDs(int32_t fileIndex, int32_t maxPathID, size_t objectCount) {
  const int64_t span = maxPathID > 0 ? maxPathID : 0;
  if (span >
      kPreallocatedPathIDsPerObject * int64_t(std::min<size_t>(objectCount, INT32_MAX)) + kPreallocationSlack)
    return false;
  const int64_t start = int64_t(m_HighestInstanceID) + 2;
  const int64_t end = start + 2 * span;
  if (end > kLargestPersistentID) return false;
  m_PreallocatedStart = static_cast<int32_t>(start);
  m_PreallocatedEnd = static_cast<int32_t>(end);
  m_HighestInstanceID = m_PreallocatedEnd;
  m_PreallocatedFileIndex = fileIndex;
  return true;
}

void Remapper::ClearPreallocatedIDs() {
  m_PreallocatedStart = 0;
  m_PreallocatedEnd = 0;
  m_PreallocatedFileIndex = -1;
}

bool Remapper::IsPreallocatedID(int32_t instanceID) const {
  return HasPreallocatedRange() && instanceID >= m_PreallocatedStart && instanceID <= m_PreallocatedEnd;
}

void Remapper::RaiseInstanceIDFloor() {
  if (m_HighestInstanceID < kInstanceIDFloor) m_HighestInstanceID = kInstanceIDFloor;
}
