#include "Runtime/Core/Persistence/PersistentManagerStandIn.h"

#include <atomic>

#include "Runtime/Objects/Object.h"

namespace {
// Published by the constructor before other threads ask for it.
std::atomic<PersistentManager*> g_PersistentManager{nullptr};
}  // namespace

PersistentManager* GetPersistentManagerPtr() {
  return g_PersistentManager.load(std::memory_order_acquire);
}

PersistentManager::PersistentManager() {
  g_PersistentManager.store(this, std::memory_order_release);
}

PersistentManager::~PersistentManager() {
  PersistentManager* self = this;
  g_PersistentManager.compare_exchange_strong(self, nullptr);
}

Object* PersistentManager::LoadObject(int32_t) {
  return nullptr;
}
Object* PersistentManager::LoadObjectWithoutActivation(int32_t) {
  return nullptr;
}
bool PersistentManager::IsObjectAvailable(int32_t) {
  return false;
}

void PersistentManager::InstanceIDToSerializedIdentifier(int32_t instanceID,
                                                         LocalSerializedObjectIdentifier& identifier) {
  Mutex::AutoLock lock(m_LoadingMutex);
  identifier = {};
  auto found = m_InstanceIDToIdentifier.find(instanceID);
  if (instanceID == 0 || found == m_InstanceIDToIdentifier.end()) return;
  identifier.localSerializedFileIndex = found->second.first;
  identifier.localIdentifierInFile = found->second.second;
}

void PersistentManager::SerializedIdentifierToInstanceID(int32_t,
                                                         const LocalSerializedObjectIdentifier& identifier,
                                                         int32_t& instanceID) {
  LocalIdentifierToInstanceID(identifier, instanceID);
}

void PersistentManager::LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier,
                                                    int32_t& instanceID) {
  instanceID = 0;
  if (identifier.localIdentifierInFile == 0) return;
  Mutex::AutoLock lock(m_LoadingMutex);
  const Identifier key(identifier.localSerializedFileIndex, identifier.localIdentifierInFile);
  auto [entry, inserted] = m_IdentifierToInstanceID.emplace(key, 0);
  if (inserted) {
    m_HighestInstanceID += 2;
    entry->second = m_HighestInstanceID;
    m_InstanceIDToIdentifier.emplace(m_HighestInstanceID, key);
  }
  instanceID = entry->second;
}

void PersistentManager::MakeObjectUnpersistent(int32_t instanceID, int) {
  Object* object = Object::IDToPointer(instanceID);
  if (object != nullptr && !object->IsPersistent()) return;
  Mutex::AutoLock lock(m_LoadingMutex);
  auto found = m_InstanceIDToIdentifier.find(instanceID);
  if (found != m_InstanceIDToIdentifier.end()) {
    m_IdentifierToInstanceID.erase(found->second);
    m_InstanceIDToIdentifier.erase(found);
  }
  if (object != nullptr) object->SetIsPersistent(false);
}
