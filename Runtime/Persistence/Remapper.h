#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Core/Utilities/IntegerKeyMap.h"

// Where an object lives on disk: its file's index in the persistent manager's table (-1: no file) and its
// path ID inside that file. Ordered by file index, then path ID.
struct SerializedIdentifier {
  int32_t serializedFileIndex = -1;
  int32_t pathID = 0;

  friend bool operator<(const SerializedIdentifier& a, const SerializedIdentifier& b) {
    return a.serializedFileIndex != b.serializedFileIndex ? a.serializedFileIndex < b.serializedFileIndex
                                                          : a.pathID < b.pathID;
  }
  friend bool operator==(const SerializedIdentifier& a, const SerializedIdentifier& b) {
    return a.serializedFileIndex == b.serializedFileIndex && a.pathID == b.pathID;
  }
};

// The two-way table between the instance IDs of objects that live in serialized files and their place on
// disk. It hands out the positive even instance IDs (2, 4, ... in order of first use), so that an object
// keeps its ID for the whole run even when its file is closed and the object loaded again. One
// preallocated range at a time serves a whole-file load: the IDs of that file's objects are then computed
// (start + 2 x path ID) and not entered in the tables.
//
// No lock of its own: the persistent manager's loading lock serialises every call.
class Remapper {
 public:
  // Later runtime and persistent IDs start above this magnitude once the start-up managers are loaded.
  static constexpr int32_t kInstanceIDFloor = 10000;

  Remapper();
  Remapper(const Remapper&) = delete;
  Remapper& operator=(const Remapper&) = delete;

  // 0 for file index -1, and when no positive even ID is left to hand out.
  int32_t GetOrCreateInstanceID(const SerializedIdentifier& identifier);
  // False, with (-1, 0), for IDs the tables do not know.
  bool InstanceIDToSerializedIdentifier(int32_t instanceID, SerializedIdentifier& identifier) const;
  // Forgets every identifier of one file, appending their instance IDs to removed.
  void RemoveFile(int32_t fileIndex, std::vector<int32_t>& removed);
  void Remove(int32_t instanceID);
  // Adds the IDs of the file's objects that are in the instance-ID map.
  void CollectLoadedInstanceIDs(int32_t fileIndex, std::set<int32_t>& loaded) const;

  // Opens the range for a file of objectCount objects whose largest path ID to load is maxPathID (negative
  // counts as 0). Refused, changing nothing, when the range would run past the largest positive even ID,
  // or would be far wider than the file's objects need: the data tools number a file's objects from 1, and
  // a range sized from a made-up path ID would take the IDs of every file loaded after it.
  bool PreallocateIDs(int32_t fileIndex, int32_t maxPathID, size_t objectCount);
  // The IDs handed out from the range are not reused, and no longer map back to the file.
  void ClearPreallocatedIDs();
  bool IsPreallocatedID(int32_t instanceID) const;
  bool HasPreallocatedRange() const { return m_PreallocatedFileIndex != -1; }

  // Raises the highest persistent ID to the floor when it is below it.
  void RaiseInstanceIDFloor();
  int32_t GetHighestInstanceID() const { return m_HighestInstanceID; }
  size_t GetEntryCount() const { return m_InstanceIDToIdentifier.size(); }

 private:
  // Both tables are searched by key only (a whole file's entries are found by a scan of the table, which
  // only the rare removal of a file needs): hash tables, where ordered trees cost a node allocation and a
  // rebalance per object of every file loaded.
  using IdentifierToID = IntegerKeyMap<uint64_t, int32_t>;
  using IDToIdentifier = IntegerKeyMap<int32_t, SerializedIdentifier>;

  static uint64_t KeyOf(const SerializedIdentifier& identifier) {
    return (uint64_t(uint32_t(identifier.serializedFileIndex)) << 32) | uint32_t(identifier.pathID);
  }
  // The file's (path ID, instance ID) pairs, in path ID order.
  std::vector<std::pair<int32_t, int32_t>> FileEntries(int32_t fileIndex) const;
  bool IsInPreallocatedRange(const SerializedIdentifier& identifier) const;

  IdentifierToID m_IdentifierToInstanceID;
  IDToIdentifier m_InstanceIDToIdentifier;
  int32_t m_HighestInstanceID = 0;
  int32_t m_PreallocatedStart = 0;
  int32_t m_PreallocatedEnd = 0;
  int32_t m_PreallocatedFileIndex = -1;
};
