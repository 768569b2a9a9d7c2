#include "Runtime/Objects/AwakeFromLoadQueue.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"
#include "Runtime/Objects/Transform.h"

namespace {

// The group being checked on this thread; objects read while its checks run join it.
thread_local AwakeFromLoadQueue* t_CheckingGroup = nullptr;

struct ScriptOrderKey {
  int executionOrder;
  AwakeFromLoadQueue::Item item;
};

bool IsGameObject(const AwakeFromLoadQueue::Item& item) {
  return Object::IsDerivedFrom(item.classID, ClassID::GameObject);
}

bool IsTransform(const AwakeFromLoadQueue::Item& item) {
  return Object::IsDerivedFrom(item.classID, ClassID::Transform);
}

AwakeFromLoadQueue::Item ItemFor(Object& object) {
  return {&object, object.GetInstanceID(), object.GetClassID()};
}

// Loops over a group look every object up in the instance-ID map, whose buckets a large group scatters
// over more memory than the caches hold: the lookup a few items ahead is started early.
void PrefetchAhead(const AwakeFromLoadQueue::Item* items, size_t index, size_t count) {
  if (index + Object::kInstanceIDPrefetchDistance < count)
    Object::PrefetchInstanceID(items[index + Object::kInstanceIDPrefetchDistance].instanceID);
}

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
  if (classID != m_LastClassID) {
    m_LastBucket = GetBucketForClassID(classID);
    m_LastClassID = classID;
  }
  m_Buckets[m_LastBucket].push_back({&object, object.GetInstanceID(), classID});
}

// A second object read for an ID already registered (a file that lists one path ID twice) is a late copy:
// it is freed and leaves the queue, as integration does with late copies.
void AwakeFromLoadQueue::RegisterObjectsInInstanceIDMap() {
  Object::LockObjectRegistry();
  for (DynamicArray<Item>& bucket : m_Buckets) {
    size_t kept = 0;
    for (size_t i = 0; i < bucket.size(); ++i) {
      PrefetchAhead(bucket.data(), i, bucket.size());
      const Item& item = bucket[i];
      Object* registered = Object::IDToPointer(item.instanceID);
      if (registered != nullptr && registered != item.object) {
        item.object->DestructAndFree();
        continue;
      }
      item.object->AssignClassIDAndInsert();
      bucket[kept++] = item;
    }
    bucket.resize_uninitialized(kept);
  }
  Object::UnlockObjectRegistry();
}

// Items are copied out one at a time and looked up again by ID: an awake may destroy other objects of the
// group, which are then skipped.
void AwakeFromLoadQueue::AwakeItems(int bucket, int awakeMode) {
  for (size_t i = 0; i < m_Buckets[bucket].size(); ++i) {
    PrefetchAhead(m_Buckets[bucket].data(), i, m_Buckets[bucket].size());
    const Item item = m_Buckets[bucket][i];
    if (Object* object = InstanceIDToObject(item.instanceID)) object->AwakeFromLoad(awakeMode);
  }
}

// In three passes: every object but the game objects (a transform repairs its own links and rejoins the
// list of its game object), then every game object's component list, and last the transforms: one left
// without a game object leaves the hierarchy, and every game object of the group or of one of its
// transforms (one that already lived may have been rejoined by a second transform) keeps one transform. Only
// the last pass destroys objects (merged duplicate transforms), and only once every other link that could
// still reach them has been repaired. The passes repeat while checks load more objects; an object that was
// destroyed meanwhile is no longer registered and is skipped.
void AwakeFromLoadQueue::CheckConsistency() {
  AwakeFromLoadQueue* const outer = t_CheckingGroup;
  t_CheckingGroup = this;
  auto isLive = [](const Item& item) { return Object::IDToPointer(item.instanceID) == item.object; };
  size_t seen[kBucketCount] = {};
  std::vector<Item> fresh;
  std::vector<Item> transforms;
  std::vector<Item> gameObjects;
  size_t ownersChecked = 0;
  size_t transformsRepaired = 0;
  for (;;) {
    fresh.clear();
    for (int bucket = 0; bucket < kBucketCount; ++bucket) {
      for (; seen[bucket] < m_Buckets[bucket].size(); ++seen[bucket])
        fresh.push_back(m_Buckets[bucket][seen[bucket]]);
    }
    if (fresh.empty() && ownersChecked == transforms.size() && transformsRepaired == gameObjects.size())
      break;
    for (size_t i = 0; i < fresh.size(); ++i) {
      PrefetchAhead(fresh.data(), i, fresh.size());
      const Item& item = fresh[i];
      if (IsGameObject(item) || !isLive(item)) continue;
      item.object->CheckConsistency();
      if (!IsTransform(item)) continue;
      transforms.push_back(item);
      if (Orvex::GameObject* owner = static_cast<Transform*>(item.object)->GetGameObject())
        gameObjects.push_back(ItemFor(*owner));
    }
    for (const Item& item : fresh) {
      if (!IsGameObject(item)) continue;
      gameObjects.push_back(item);
      if (isLive(item)) static_cast<Orvex::GameObject*>(item.object)->RepairComponentList();
    }
    if (!fresh.empty()) continue;  // what the passes loaded is repaired before any transform is merged
    for (; ownersChecked < transforms.size(); ++ownersChecked) {
      const Item& item = transforms[ownersChecked];
      if (isLive(item)) static_cast<Transform*>(item.object)->DetachIfWithoutGameObject();
    }
    for (; transformsRepaired < gameObjects.size(); ++transformsRepaired) {
      const Item& item = gameObjects[transformsRepaired];
      if (isLive(item)) static_cast<Orvex::GameObject*>(item.object)->EnsureUniqueTransformFirst(false, true);
    }
  }
  t_CheckingGroup = outer;
}

void AwakeFromLoadQueue::AwakeFromLoadBucket(int bucket, int awakeMode) {
  ORVEX_ASSERT(bucket >= 0 && bucket < kBucketCount);
  DynamicArray<Item>& items = m_Buckets[bucket];
  const auto byID = [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; };
  // A whole file read in order arrives sorted: checking is one pass, sorting would be n log n.
  if (!std::is_sorted(items.begin(), items.end(), byID)) std::sort(items.begin(), items.end(), byID);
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
  if (t_CheckingGroup != nullptr) {
    t_CheckingGroup->Add(object);
    return;
  }
  AwakeFromLoadQueue group(kMemTempAlloc);
  group.Add(object);
  group.CheckConsistency();
  group.AwakeFromLoadSortedByID(awakeMode);
}
