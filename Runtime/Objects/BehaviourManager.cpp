#include "Runtime/Objects/BehaviourManager.h"

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"

namespace {

BehaviourManager* g_BehaviourManager = nullptr;
FixedBehaviourManager* g_FixedBehaviourManager = nullptr;
LateBehaviourManager* g_LateBehaviourManager = nullptr;
UpdateManager* g_UpdateManager = nullptr;

template <class Manager>
void CreateIfMissing(Manager*& manager) {
  if (manager == nullptr) manager = new Manager();
}

template <class Manager>
void Destroy(Manager*& manager) {
  delete manager;
  manager = nullptr;
}

template <class Manager>
Manager& Existing(Manager* manager) {
  ORVEX_ASSERT(manager != nullptr);
  return *manager;
}

}  // namespace

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int32_t executionOrder) {
  ORVEX_ASSERT_MAIN_THREAD();
  // try_emplace builds the bucket in place: its list heads must never move.
  m_Buckets.try_emplace(executionOrder).first->second.pending.PushBack(node);
}

void BaseBehaviourManager::IntegratePendingBehaviours() {
  for (auto& [key, bucket] : m_Buckets)
    bucket.active.Splice(bucket.pending);
}

void BaseBehaviourManager::CommonUpdate(UpdateSlot slot) {
  ORVEX_ASSERT_MAIN_THREAD();
  IntegratePendingBehaviours();
  // A bucket created during the pass is visited too, but its behaviours wait in its pending list.
  for (auto& [key, bucket] : m_Buckets)
    UpdateBucket(bucket.active, slot);
  // No script runs between two passes: wrappers and script instances let go during the pass die here.
  Scripting::RunSafePoint();
}

// The pass walks a list of its own: each behaviour goes back to the active list just before it is called,
// so whatever the calls add or remove changes only lists the pass no longer walks, and a behaviour removed
// before its turn has simply vanished from the walk.
void BaseBehaviourManager::UpdateBucket(BehaviourList& active, UpdateSlot slot) {
  BehaviourList remaining;
  remaining.Splice(active);
  try {
    while (!remaining.IsEmpty()) {
      BehaviourListNode& node = remaining.Front();
      active.PushBack(node);
      (node.GetData()->*slot)();
    }
  } catch (...) {
    // The behaviours not yet called stay registered, in their order, behind those already called.
    active.Splice(remaining);
    throw;
  }
}

void BehaviourManager::Update() {
  CommonUpdate(&Behaviour::Update);
}

void FixedBehaviourManager::Update() {
  CommonUpdate(&Behaviour::FixedUpdate);
}

void LateBehaviourManager::Update() {
  CommonUpdate(&Behaviour::LateUpdate);
}

void UpdateManager::Update() {
  CommonUpdate(&Behaviour::Update);
}

BehaviourManager& GetBehaviourManager() {
  return Existing(g_BehaviourManager);
}

FixedBehaviourManager& GetFixedBehaviourManager() {
  return Existing(g_FixedBehaviourManager);
}

LateBehaviourManager& GetLateBehaviourManager() {
  return Existing(g_LateBehaviourManager);
}

UpdateManager& GetUpdateManager() {
  return Existing(g_UpdateManager);
}

void CreateBehaviourManagers() {
  CreateIfMissing(g_BehaviourManager);
  CreateIfMissing(g_FixedBehaviourManager);
  CreateIfMissing(g_LateBehaviourManager);
  CreateIfMissing(g_UpdateManager);
}

void DestroyBehaviourManagers() {
  Destroy(g_BehaviourManager);
  Destroy(g_FixedBehaviourManager);
  Destroy(g_LateBehaviourManager);
  Destroy(g_UpdateManager);
}
