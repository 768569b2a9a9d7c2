#include "Runtime/Objects/AwakeFromLoadQueue.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"

namespace {

struct ScriptOrderKey {
  int executionOrder;
  AwakeFromLoadQueue::Item item;
};

// The execution order of a behaviour's script; 0 for anything that is not a live script behaviour.
int ExecutionOrderOf(const AwakeFromLoadQueue::Item& item) {
  Object* object = InstanceIDToObject(item.instanceID);
  if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), ClassID::ScriptBehaviour)) return 0;
  return Scripting::GetScriptExecutionOrder(*object);
}

}  // namespace

AwakeFromLoadQueue::AwakeFromLoadQueue(MemLabel label)
    : m_Buckets{DynamicArray<Item>(label), DynamicArray<Item>(label), DynamicArray<Item>(label),
                DynamicArray<Item>(label), DynamicArray<Item>(label), DynamicArray<Item>(label),
                DynamicArray<Item>(label), DynamicArray<Item>(label)} {}

int AwakeFromLoadQueue::GetBucketForClassID(int classID) {
  auto is = [classID](int baseClassID) { return Object::IsDerivedFrom(classID, baseClassID); };
  if (is(ClassID::Animator)) return kAnimatorsBucket;
  if (is(ClassID::ScriptBehaviour)) return kScriptBehavioursBucket;
  if (is(ClassID::TerrainData)) return kTerrainDataBucket;
  if (is(ClassID::Rigidbody2D) || is(ClassID::Rigidbody)) return kRigidbodiesBucket;
  if (is(ClassID::GameObject)) return kGameObjectsAndComponentsBucket;
  if (is(ClassID::Canvas)) return kCanvasesBucket;
  if (is(ClassID::Component)) return kGameObjectsAndComponentsBucket;
  if (is(ClassID::GameManager)) return kManagersBucket;
  return kAssetsBucket;
}

void AwakeFromLoadQueue::Reserve(size_t count) {
  for (DynamicArray<Item>& bucket : m_Buckets)
    bucket.reserve(count);
}

void AwakeFromLoadQueue::Add(Object& object) {
  const int classID = object.GetClassIDVirtual();
  m_Buckets[GetBucketForClassID(classID)].push_back({&object, object.GetInstanceID(), classID});
}

void AwakeFromLoadQueue::RegisterObjectsInInstanceIDMap() {
  Object::LockObjectRegistry();
  for (DynamicArray<Item>& bucket : m_Buckets) {
    for (Item& item : bucket)
      item.object->AssignClassIDAndInsert();
  }
  Object::UnlockObjectRegistry();
}

// Items are copied out one at a time and looked up again by ID: an awake may destroy other objects of the
// group, which are then skipped.
void AwakeFromLoadQueue::AwakeItems(int bucket, int awakeMode) {
  for (size_t i = 0; i < m_Buckets[bucket].size(); ++i) {
    const Item item = m_Buckets[bucket][i];
    if (Object* object = InstanceIDToObject(item.instanceID)) object->AwakeFromLoad(awakeMode);
  }
}

void AwakeFromLoadQueue::AwakeFromLoadBucket(int bucket, int awakeMode) {
  ORVEX_ASSERT(bucket >= 0 && bucket < kBucketCount);
  DynamicArray<Item>& items = m_Buckets[bucket];
  std::sort(items.begin(), items.end(),
            [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
  AwakeItems(bucket, awakeMode);
}

void AwakeFromLoadQueue::AwakeFromLoadSortedByID(int awakeMode) {
  for (int bucket = 0; bucket < kBucketCount; ++bucket)
    AwakeFromLoadBucket(bucket, awakeMode);
}

// Each behaviour's order is resolved once (it may load the script), not inside the comparison.
void AwakeFromLoadQueue::SortScriptBehavioursByExecutionOrder() {
  DynamicArray<Item>& items = m_Buckets[kScriptBehavioursBucket];
  std::vector<ScriptOrderKey> keys;
  keys.reserve(items.size());
  for (const Item& item : items)
    keys.push_back({ExecutionOrderOf(item), item});
  std::sort(keys.begin(), keys.end(), [](const ScriptOrderKey& a, const ScriptOrderKey& b) {
    if (a.executionOrder != b.executionOrder) return a.executionOrder < b.executionOrder;
    return a.item.instanceID > b.item.instanceID;
  });
  for (size_t i = 0; i < keys.size(); ++i)
    items[i] = keys[i].item;
}

void AwakeFromLoadQueue::AwakeFromLoad(int awakeMode) {
  for (int bucket = 0; bucket < kBucketCount; ++bucket) {
    if (bucket == kScriptBehavioursBucket && !m_Buckets[bucket].empty())
      SortScriptBehavioursByExecutionOrder();
    AwakeItems(bucket, awakeMode);
  }
}

void AwakeFromLoadQueue::ClearBucket(int bucket) {
  ORVEX_ASSERT(bucket >= 0 && bucket < kBucketCount);
  m_Buckets[bucket].clear_dealloc();
}

void AwakeFromLoadQueue::Clear() {
  for (DynamicArray<Item>& bucket : m_Buckets)
    bucket.clear_dealloc();
}

void AwakeFromLoadObject(Object& object, int awakeMode) {
  object.AwakeFromLoad(awakeMode);
}
