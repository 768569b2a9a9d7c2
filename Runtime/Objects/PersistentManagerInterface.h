#pragma once

// What the object core asks of the persistent manager. The real manager (Runtime/Persistence) sits
// above the object core because it produces objects, so objects reach it through this interface: the
// manager installs itself when the engine starts. Without an installed manager nothing loads, and
// references written for and read from files translate through an in-memory table.

#include <cstdint>
#include <map>
#include <utility>

#include "Runtime/Core/Threads/Mutex.h"

class Object;

// An object's place as a file sees it: file ID 0 is the file itself, n >= 1 its n-th external reference.
struct LocalSerializedObjectIdentifier {
  int32_t localSerializedFileIndex = 0;
  int32_t localIdentifierInFile = 0;
};

class PersistentManagerInterface {
 public:
  // A manager that is still installed when it is destroyed is uninstalled.
  virtual ~PersistentManagerInterface();
  PersistentManagerInterface(const PersistentManagerInterface&) = delete;
  PersistentManagerInterface& operator=(const PersistentManagerInterface&) = delete;

  // Reads the object from its file, registers and wakes it; null when it cannot be loaded.
  virtual Object* LoadObject(int32_t instanceID) = 0;
  // The loading thread's form: produced and read, not yet registered or woken.
  virtual Object* LoadObjectWithoutActivation(int32_t instanceID) = 0;
  virtual bool IsObjectAvailable(int32_t instanceID) = 0;

  // The reference translations used while an object is written to or read from a file.
  virtual void InstanceIDToSerializedIdentifier(int32_t instanceID,
                                                LocalSerializedObjectIdentifier& identifier) = 0;
  virtual void SerializedIdentifierToInstanceID(int32_t fileIndex,
                                                const LocalSerializedObjectIdentifier& identifier,
                                                int32_t& instanceID) = 0;
  virtual void LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier,
                                           int32_t& instanceID) = 0;
  // Forgets where the object lives and clears its persistent flag; an object in memory that is not
  // persistent is left alone. Mode 1 also marks it destroyed in its file.
  virtual void MakeObjectUnpersistent(int32_t instanceID, int mode) = 0;

 protected:
  PersistentManagerInterface() = default;
};

// Makes manager the process-wide one (null uninstalls) and returns the one it replaces.
PersistentManagerInterface* InstallPersistentManager(PersistentManagerInterface* manager);
// The installed manager, or the object core's in-memory default when none is installed; never null.
PersistentManagerInterface* GetPersistentManagerPtr();
// The installed manager only; null when none is installed.
PersistentManagerInterface* GetInstalledPersistentManager();

// The object core's own answers: nothing loads; an identifier seen for the first time gets the next
// persistent ID (2, 4, ...), and only identifiers in the table translate back.
class InMemoryPersistentManager : public PersistentManagerInterface {
 public:
  // With install, the new manager becomes the process-wide one.
  explicit InMemoryPersistentManager(bool install = true);
  ~InMemoryPersistentManager() override;

  Object* LoadObject(int32_t) override { return nullptr; }
  Object* LoadObjectWithoutActivation(int32_t) override { return nullptr; }
  bool IsObjectAvailable(int32_t) override { return false; }
  // (0, 0) for instance ID 0 and for IDs the table does not know.
  void InstanceIDToSerializedIdentifier(int32_t instanceID,
                                        LocalSerializedObjectIdentifier& identifier) override;
  // Path ID 0 gives instance ID 0; the file index is the identifier's own.
  void SerializedIdentifierToInstanceID(int32_t fileIndex, const LocalSerializedObjectIdentifier& identifier,
                                        int32_t& instanceID) override;
  void LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier,
                                   int32_t& instanceID) override;
  void MakeObjectUnpersistent(int32_t instanceID, int mode) override;

 private:
  using Identifier = std::pair<int32_t, int32_t>;

  Mutex m_TableMutex;
  std::map<Identifier, int32_t> m_IdentifierToInstanceID ORVEX_GUARDED_BY(m_TableMutex);
  std::map<int32_t, Identifier> m_InstanceIDToIdentifier ORVEX_GUARDED_BY(m_TableMutex);
  int32_t m_HighestInstanceID ORVEX_GUARDED_BY(m_TableMutex) = 0;
};
