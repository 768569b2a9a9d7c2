#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameObject.h"

// What the test behaviours did, in order: "update a", "fixed a", "late a", "add a", "remove a".
inline std::vector<std::string>& BehaviourCalls() {
  static std::vector<std::string> calls;
  return calls;
}

// Clears the record for one test.
class BehaviourCallLog {
 public:
  BehaviourCallLog() { BehaviourCalls().clear(); }
  ~BehaviourCallLog() { BehaviourCalls().clear(); }
  BehaviourCallLog(const BehaviourCallLog&) = delete;
  BehaviourCallLog& operator=(const BehaviourCallLog&) = delete;
  const std::vector<std::string>& Calls() const { return BehaviourCalls(); }
  void Clear() { BehaviourCalls().clear(); }
};

struct TestBehaviourError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A native behaviour that joins the process-wide update, fixed and late managers with one execution-order
// key, the way engine components join theirs, and records every call. The hooks run after the record.
class TestBehaviour : public Behaviour {
 public:
  explicit TestBehaviour(std::string label, int32_t key = 0)
      : Behaviour(kMemBaseObject), m_Label(std::move(label)), m_Key(key) {}

  void Update() override { Call("update", onUpdate); }
  void FixedUpdate() override { Call("fixed", onUpdate); }
  void LateUpdate() override { Call("late", onUpdate); }

  const std::string& Label() const { return m_Label; }

  BehaviourListNode updateNode{this};
  BehaviourListNode fixedNode{this};
  BehaviourListNode lateNode{this};
  std::function<void(TestBehaviour&)> onUpdate;
  bool throwOnUpdate = false;

 protected:
  void AddToManager() override {
    Record("add");
    GetBehaviourManager().AddBehaviour(updateNode, m_Key);
    GetFixedBehaviourManager().AddBehaviour(fixedNode, m_Key);
    GetLateBehaviourManager().AddBehaviour(lateNode, m_Key);
  }
  void RemoveFromManager() override {
    Record("remove");
    BaseBehaviourManager::RemoveBehaviour(updateNode);
    BaseBehaviourManager::RemoveBehaviour(fixedNode);
    BaseBehaviourManager::RemoveBehaviour(lateNode);
  }

 private:
  void Record(const char* what) const { BehaviourCalls().push_back(std::string(what) + " " + m_Label); }
  void Call(const char* what, const std::function<void(TestBehaviour&)>& hook) {
    Record(what);
    if (throwOnUpdate) throw TestBehaviourError(m_Label);
    if (hook) hook(*this);
  }

  std::string m_Label;
  int32_t m_Key;
};

// A test behaviour attached to the game object through the engine's own path (awake included).
inline TestBehaviour& AddTestBehaviour(Orvex::GameObject& gameObject, const std::string& label,
                                       int32_t key = 0) {
  auto* behaviour = ORVEX_NEW(TestBehaviour, kMemBaseObject, label, key);
  behaviour->AllocateAndAssignInstanceID();
  gameObject.AddComponentInternal(behaviour);
  return *behaviour;
}
