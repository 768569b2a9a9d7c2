#pragma once

#include <cstdint>

#include "Runtime/Core/Memory/DynamicArray.h"
#include "Runtime/Core/Memory/MemoryLabels.h"

class Object;

// Collects a group of freshly read objects (a scene, an asset bundle, objects integrated from the loading
// thread, a set of clones) so that their AwakeFromLoad runs after all of them exist, in a fixed order by
// kind: managers first, then assets, rigid bodies, canvases, game objects and components, animators,
// terrain data, and script behaviours last.
//
// Objects read from files are checked before they wake: CheckConsistency repairs the links between objects
// that a file may have got wrong (children that do not name their parent, parent loops, component lists
// that disagree with their components), and a whole group is checked before any of it wakes, so that no
// awake walks links nobody has checked.
class AwakeFromLoadQueue {
 public:
  static constexpr int kBucketCount = 8;
  enum Bucket : int {
    kManagersBucket = 0,
    kAssetsBucket = 1,
    kRigidbodiesBucket = 2,
    kCanvasesBucket = 3,
    kGameObjectsAndComponentsBucket = 4,
    kAnimatorsBucket = 5,
    kTerrainDataBucket = 6,
    kScriptBehavioursBucket = 7,
  };

  struct Item {
    Object* object;
    int32_t instanceID;
    int32_t classID;
  };

  explicit AwakeFromLoadQueue(MemLabel label);
  AwakeFromLoadQueue(const AwakeFromLoadQueue&) = delete;
  AwakeFromLoadQueue& operator=(const AwakeFromLoadQueue&) = delete;

  // The bucket a class wakes in.
  static int GetBucketForClassID(int classID);

  // Room for that many items in every bucket, since the split by kind is not known in advance.
  void Reserve(size_t count);
  // Uses the object's own class, so objects from the loading thread (not yet registered) sort right too.
  void Add(Object& object);
  // For objects produced on the loading thread: sets their class IDs and enters them in the instance-ID
  // map, under the object-registry lock.
  void RegisterObjectsInInstanceIDMap();

  // Checks every object of the group that is still registered. Checks follow links, and following a link
  // may load an object: objects loaded meanwhile on this thread join the group (AwakeFromLoadObject) and
  // are checked too, and wake with the group instead of on their own.
  void CheckConsistency();

  // Wakes one bucket in ascending instance-ID order.
  void AwakeFromLoadBucket(int bucket, int awakeMode);
  // Every bucket in turn, each in ascending instance-ID order.
  void AwakeFromLoadSortedByID(int awakeMode);
  // Every bucket in turn, in the order of addition, except that script behaviours wake by their scripts'
  // execution order (the larger instance ID first among equals).
  void AwakeFromLoad(int awakeMode);

  void ClearBucket(int bucket);
  void Clear();

  const DynamicArray<Item>& GetBucket(int bucket) const { return m_Buckets[bucket]; }

 private:
  void AwakeItems(int bucket, int awakeMode);
  void SortScriptBehavioursByExecutionOrder();

  DynamicArray<Item> m_Buckets[kBucketCount];  // under the label given at construction
  // The bucket of the class added last: groups are mostly runs of one class or alternate between a few.
  int m_LastClassID = -1;
  int m_LastBucket = 0;
};

// Wakes an object read on its own, after checking it and what its check loads; all of them wake together,
// by kind and instance ID. While a group is being checked the object joins that group instead.
void AwakeFromLoadObject(Object& object, int awakeMode);
