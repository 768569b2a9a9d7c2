#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Objects/IntrusiveList.h"

class Behaviour;

// A behaviour's membership in one update manager; a behaviour holds one node per manager it can join.
using BehaviourListNode = ListNode<Behaviour>;
using BehaviourList = IntrusiveList<Behaviour>;

// Calls one update slot on every registered behaviour, once per pass, in buckets ordered by execution-order
// key (ascending, signed); behaviours of one bucket are called in the order they joined. Behaviours may
// join, leave or be destroyed while a pass calls them:
// - one added during a pass waits in its bucket's pending list and is first called by the next pass;
// - one removed before its turn is not called; one removed during or after its call just leaves;
// - one removed and added again during a pass is called again in the next pass, at the end of its bucket.
// Buckets, once created, stay until the manager is destroyed. Main thread only.
class BaseBehaviourManager {
 public:
  BaseBehaviourManager() = default;
  // Frees the buckets; nodes still registered are left in no list.
  virtual ~BaseBehaviourManager() = default;
  BaseBehaviourManager(const BaseBehaviourManager&) = delete;
  BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

  // One pass over every registered behaviour.
  virtual void Update() = 0;

  // Appends the node to the pending list of the bucket for the key (made when missing), taking it out of
  // any list it was in first.
  void AddBehaviour(BehaviourListNode& node, int32_t executionOrder);
  // Takes the node out of whatever list it is in (a bucket's active or pending list, or a running pass);
  // nothing when it is in none.
  static void RemoveBehaviour(BehaviourListNode& node) { node.RemoveFromList(); }

 protected:
  using UpdateSlot = void (Behaviour::*)();
  // The update pass: pending behaviours join the end of their active lists, then each bucket in key order
  // calls the slot on each of its behaviours. An exception thrown by a call leaves the pass, with the
  // behaviours not yet called put back at the end of their bucket.
  void CommonUpdate(UpdateSlot slot);

 private:
  struct Bucket {
    BehaviourList active;
    BehaviourList pending;
  };

  void IntegratePendingBehaviours();
  static void UpdateBucket(BehaviourList& active, UpdateSlot slot);

  std::map<int32_t, Bucket> m_Buckets;
};

// Update, once per frame after the fixed steps (script behaviours with an Update method).
class BehaviourManager final : public BaseBehaviourManager {
 public:
  void Update() override;
};

// FixedUpdate, once per fixed step (script behaviours with a FixedUpdate method; constant forces and
// cloth with key -1).
class FixedBehaviourManager final : public BaseBehaviourManager {
 public:
  void Update() override;
};

// LateUpdate, once per frame after the update pass and the delayed calls that follow it.
class LateBehaviourManager final : public BaseBehaviourManager {
 public:
  void Update() override;
};

// Update again, once per frame after the late update.
class UpdateManager final : public BaseBehaviourManager {
 public:
  void Update() override;
};

// The process-wide managers; they exist between Behaviour's class start-up and clean-up.
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();

// Behaviour's class start-up and clean-up: create the managers that do not exist yet (a repeated start-up
// keeps the registrations it finds), and destroy them.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
