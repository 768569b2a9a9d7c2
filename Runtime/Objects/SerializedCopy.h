#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Memory/DynamicArray.h"

class Object;

// An object's persistent state as bytes in memory: written to and read back from a byte array, copied
// between two objects of one class, and the set of objects an object reaches through strong references.

// Replaces the array's contents with the object's binary image.
void WriteObjectToVector(Object& object, DynamicArray<uint8_t>& data, uint32_t options = 0);
// Reads the object's fields from the array; reads past the end are stopped and reported.
void ReadObjectFromVector(Object& object, const DynamicArray<uint8_t>& data, uint32_t options = 0);
// Copies the source's persistent state into the destination (which keeps its own game-object and
// component links) and wakes it; refused with an error when the two layouts differ.
void CopySerialized(Object& source, Object& destination);

// Collects the instance IDs of objects that strong references lead to, each once. The objects of newly
// found IDs are queued rather than followed at once, so a long chain of references cannot exhaust the
// stack; FollowQueued visits them until nothing new turns up.
class IDCollectorFunctor : public GenerateIDFunctor {
 public:
  explicit IDCollectorFunctor(std::set<int32_t>& instanceIDs) : m_InstanceIDs(instanceIDs) {}

  int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override;
  void FollowQueued();

 private:
  std::set<int32_t>& m_InstanceIDs;
  std::vector<int32_t> m_Queued;  // by ID, resolved again when followed
};

// The object itself and every object reachable from it through chains of strong references (loading
// persistent ones that are not in memory).
void CollectPPtrs(Object& object, std::set<int32_t>& instanceIDs);
