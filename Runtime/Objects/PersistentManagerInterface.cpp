#include "Runtime/Objects/PersistentManagerInterface.h"

#include <atomic>
#include <new>

#include "Runtime/Objects/Object.h"

namespace {

// Installed on the main thread at engine start and read from any thread that loads objects.
std::atomic<PersistentManagerInterface*> g_InstalledManager{nullptr};

// Lives until the process ends: objects may translate references during static destruction.
InMemoryPersistentManager& DefaultManager() {
  alignas(InMemoryPersistentManager) static unsigned char storage[sizeof(InMemoryPersistentManager)];
  static InMemoryPersistentManager* manager = new (storage) InMemoryPersistentManager(false);
  return *manager;
}

}  // namespace

PersistentManagerInterface::~PersistentManagerInterface() {
  PersistentManagerInterface* self = this;
  g_InstalledManager.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

PersistentManagerInterface* InstallPersistentManager(PersistentManagerInterface* manager) {
  return g_InstalledManager.exchange(manager, std::memory_order_acq_rel);
}

PersistentManagerInterface* GetInstalledPersistentManager() {
  return g_InstalledManager.load(std::memory_order_acquire);
}

PersistentManagerInterface* GetPersistentManagerPtr() {
  PersistentManagerInterface* installed = GetInstalledPersistentManager();
  return installed != nullptr ? installed : &DefaultManager();
}

InMemoryPersistentManager::InMemoryPersistentManager(bool install) {
  if (install) InstallPersistentManager(this);
}

InMemoryPersistentManager::~InMemoryPersistentManager() = default;

void InMemoryPersistentManager::InstanceIDToSerializedIdentifier(
    int32_t instanceID, LocalSerializedObjectIdentifier& identifier) {
  Mutex::AutoLock lock(m_TableMutex);
  identifier = {};
  auto found = m_InstanceIDToIdentifier.find(instanceID);
  if (instanceID == 0 || found == m_InstanceIDToIdentifier.end()) return;
  identifier.localSerializedFileIndex = found->second.first;
  identifier.localIdentifierInFile = found->second.second;
}

void InMemoryPersistentManager::SerializedIdentifierToInstanceID(
    int32_t, const LocalSerializedObjectIdentifier& identifier, int32_t& instanceID) {
  LocalIdentifierToInstanceID(identifier, instanceID);
}

void InMemoryPersistentManager::LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier,
                                                            int32_t& instanceID) {
  instanceID = 0;
  if (identifier.localIdentifierInFile == 0) return;
  Mutex::AutoLock lock(m_TableMutex);
  const Identifier key(identifier.localSerializedFileIndex, identifier.localIdentifierInFile);
  auto [entry, inserted] = m_IdentifierToInstanceID.emplace(key, 0);
  if (inserted) {
    m_HighestInstanceID += 2;
    entry->second = m_HighestInstanceID;
    m_InstanceIDToIdentifier.emplace(m_HighestInstanceID, key);
  }
  instanceID = entry->second;
}

void InMemoryPersistentManager::MakeObjectUnpersistent(int32_t instanceID, int) {
  Object* object = Object::IDToPointer(instanceID);
  if (object != nullptr && !object->IsPersistent()) return;
  Mutex::AutoLock lock(m_TableMutex);
  auto found = m_InstanceIDToIdentifier.find(instanceID);
  if (found != m_InstanceIDToIdentifier.end()) {
    m_IdentifierToInstanceID.erase(found->second);
    m_InstanceIDToIdentifier.erase(found);
  }
  if (object != nullptr) object->SetIsPersistent(false);
}
