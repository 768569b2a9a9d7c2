#include "Runtime/Objects/PPtr.h"

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Objects/PersistentManagerInterface.h"

namespace ObjectReferenceTransfer {

void Write(BinaryWriteTransfer& transfer, int32_t instanceID) {
  LocalSerializedObjectIdentifier identifier;
  if ((transfer.GetOptions() & kPersistentReferences) == 0) {
    identifier.localSerializedFileIndex = instanceID;
  } else if (PersistentManagerInterface* manager = GetPersistentManagerPtr()) {
    manager->InstanceIDToSerializedIdentifier(instanceID, identifier);
  }
  CachedWriter& writer = transfer.GetCachedWriter();
  writer.Write(identifier.localSerializedFileIndex);
  writer.Write(identifier.localIdentifierInFile);
}

int32_t Read(BinaryReadTransfer& transfer) {
  LocalSerializedObjectIdentifier identifier;
  CachedReader& reader = transfer.GetCachedReader();
  reader.Read(identifier.localSerializedFileIndex);
  reader.Read(identifier.localIdentifierInFile);
  if ((transfer.GetOptions() & kPersistentReferences) == 0) return identifier.localSerializedFileIndex;
  int32_t instanceID = 0;
  if (PersistentManagerInterface* manager = GetPersistentManagerPtr())
    manager->LocalIdentifierToInstanceID(identifier, instanceID);
  return instanceID;
}

}  // namespace ObjectReferenceTransfer
