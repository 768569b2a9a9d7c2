#pragma once

// STAND-IN for the persistent manager, replaced when serialized files and the remapper are built. Nothing
// is loaded from disk: object loads give null and no instance ID can be loaded. References written for and
// read from files translate through an in-memory table, so the binary transfer of references works now.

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

class PersistentManager {
 public:
  // The new manager becomes the process-wide one.
  PersistentManager();
  virtual ~PersistentManager();
  PersistentManager(const PersistentManager&) = delete;
  PersistentManager& operator=(const PersistentManager&) = delete;

  virtual Object* LoadObject(int32_t instanceID);
  // The loading thread's form: produced and read, not yet woken.
  virtual Object* LoadObjectWithoutActivation(int32_t instanceID);
  virtual bool IsObjectAvailable(int32_t instanceID);

  // (0, 0) for instance ID 0 and for IDs the table does not know.
  void InstanceIDToSerializedIdentifier(int32_t instanceID, LocalSerializedObjectIdentifier& identifier);
  // Path ID 0 gives instance ID 0; an identifier seen for the first time gets the next persistent ID.
  void SerializedIdentifierToInstanceID(int32_t fileIndex, const LocalSerializedObjectIdentifier& identifier,
                                        int32_t& instanceID);
  void LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier, int32_t& instanceID);
  // Forgets where the object lives and clears its persistent flag; an object in memory that is not
  // persistent is left alone. Mode 1 would also mark it destroyed in its file.
  void MakeObjectUnpersistent(int32_t instanceID, int mode);

 private:
  using Identifier = std::pair<int32_t, int32_t>;

  Mutex m_LoadingMutex;
  std::map<Identifier, int32_t> m_IdentifierToInstanceID;
  std::map<int32_t, Identifier> m_InstanceIDToIdentifier;
  int32_t m_HighestInstanceID = 0;
};

// The process-wide manager; null when none exists.
PersistentManager* GetPersistentManagerPtr();
