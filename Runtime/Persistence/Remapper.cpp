#include "Runtime/Persistence/Remapper.h"

#include <algorithm>
#include <climits>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/Object.h"

namespace {

// A map node holds three links, a colour and the pair; 48 bytes cover both maps' nodes.
constexpr int kRemapperNodeSize = 48;
constexpr int kRemapperBubbleSize = 16384;
constexpr int64_t kLargestPersistentID = INT32_MAX - 1;
// How far a file's largest path ID may lie beyond its object count for a preallocated range: files whose
// objects were deleted and added again leave gaps, but not gaps many times the file.
constexpr int64_t kPreallocatedPathIDsPerObject = 4;
constexpr int64_t kPreallocationSlack = 256;

}  // namespace

Remapper::Remapper()
    : m_Pool(false, "Remapper pool", kRemapperNodeSize, kRemapperBubbleSize, kMemPoolAlloc),
      m_IdentifierToInstanceID(IdentifierToID::allocator_type(m_Pool)),
      m_InstanceIDToIdentifier(IDToIdentifier::allocator_type(m_Pool)) {}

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

  // A file's objects are numbered in path ID order, so a whole-file load meets each identifier after every
  // one already known: the insert is then hinted at the end and costs no search.
  IdentifierToID::iterator entry;
  if (m_IdentifierToInstanceID.empty() || m_IdentifierToInstanceID.rbegin()->first < identifier) {
    entry = m_IdentifierToInstanceID.emplace_hint(m_IdentifierToInstanceID.end(), identifier, 0);
  } else {
    auto [found, inserted] = m_IdentifierToInstanceID.emplace(identifier, 0);
    if (!inserted) return found->second;
    entry = found;
  }
  if (m_HighestInstanceID > kLargestPersistentID - 2) {
    m_IdentifierToInstanceID.erase(entry);
    return 0;
  }
  m_HighestInstanceID += 2;
  entry->second = m_HighestInstanceID;
  // IDs are handed out rising, so each new one is the largest in the table.
  m_InstanceIDToIdentifier.emplace_hint(m_InstanceIDToIdentifier.end(), m_HighestInstanceID, identifier);
  return m_HighestInstanceID;
}

bool Remapper::InstanceIDToSerializedIdentifier(int32_t instanceID, SerializedIdentifier& identifier) const {
  if (IsPreallocatedID(instanceID)) {
    identifier.serializedFileIndex = m_PreallocatedFileIndex;
    identifier.pathID = (instanceID - m_PreallocatedStart) / 2;
    return true;
  }
  auto found = m_InstanceIDToIdentifier.find(instanceID);
  if (found == m_InstanceIDToIdentifier.end()) {
    identifier = SerializedIdentifier{-1, 0};
    return false;
  }
  identifier = found->second;
  return true;
}

std::pair<Remapper::IdentifierToID::const_iterator, Remapper::IdentifierToID::const_iterator>
Remapper::FileRange(int32_t fileIndex) const {
  return {m_IdentifierToInstanceID.lower_bound(SerializedIdentifier{fileIndex, INT32_MIN}),
          m_IdentifierToInstanceID.upper_bound(SerializedIdentifier{fileIndex, INT32_MAX})};
}

void Remapper::RemoveFile(int32_t fileIndex, std::vector<int32_t>& removed) {
  auto [begin, end] = FileRange(fileIndex);
  for (auto entry = begin; entry != end; ++entry) {
    if (entry->first.serializedFileIndex != fileIndex)
      ErrorString("i->first.serializedFileIndex != serializedFileIndex");
    m_InstanceIDToIdentifier.erase(entry->second);
    removed.push_back(entry->second);
  }
  m_IdentifierToInstanceID.erase(begin, end);
}

void Remapper::Remove(int32_t instanceID) {
  auto found = m_InstanceIDToIdentifier.find(instanceID);
  if (found == m_InstanceIDToIdentifier.end()) return;
  m_IdentifierToInstanceID.erase(found->second);
  m_InstanceIDToIdentifier.erase(found);
}

void Remapper::CollectLoadedInstanceIDs(int32_t fileIndex, std::set<int32_t>& loaded) const {
  auto [begin, end] = FileRange(fileIndex);
  for (auto entry = begin; entry != end; ++entry) {
    if (Object::IDToPointer(entry->second) != nullptr) loaded.insert(entry->second);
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
