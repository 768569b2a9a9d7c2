#include "Runtime/Objects/SerializedCopy.h"

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/MemoryCacheReader.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Objects/GenerateTypeTree.h"
#include "Runtime/Objects/Object.h"

void WriteObjectToVector(Object& object, DynamicArray<uint8_t>& data, uint32_t options) {
  data.clear_dealloc();
  MemoryCacheWriter cacher(data);
  BinaryWriteTransfer transfer(options, BinaryWriteTransfer::kCurrentPlatform);
  transfer.GetCachedWriter().InitWrite(cacher);
  object.TransferWrite(transfer);
  const size_t written = transfer.GetCachedWriter().GetPosition();
  if (!transfer.GetCachedWriter().CompleteWriting() || written != data.size())
    ErrorString("Error while writing serialized data.");
}

void ReadObjectFromVector(Object& object, const DynamicArray<uint8_t>& data, uint32_t options) {
  MemoryCacheReader cacher(data);
  BinaryReadTransfer transfer(options);
  transfer.GetCachedReader().InitRead(cacher, 0, data.size());
  object.TransferRead(transfer);
  if (transfer.GetCachedReader().End() > data.size()) ErrorString("Error while reading serialized data.");
}

namespace {

// Script behaviours' fields depend on their scripts: both layouts must be the same before bytes of one
// can be read into the other.
bool HaveSameLayout(Object& source, Object& destination) {
  if (!source.HasInstanceDependentLayout()) return true;
  TypeTree sourceTree;
  TypeTree destinationTree;
  GenerateTypeTree(source, sourceTree, kSkipComponentLinks);
  GenerateTypeTree(destination, destinationTree, kSkipComponentLinks);
  return CompareTypeTrees(sourceTree, destinationTree);
}

}  // namespace

void CopySerialized(Object& source, Object& destination) {
  if (source.GetClassIDVirtual() != destination.GetClassIDVirtual() || !HaveSameLayout(source, destination)) {
    ErrorString("Source and Destination Types do not match");
    return;
  }
  DynamicArray<uint8_t> data(kMemDynamicArray);
  WriteObjectToVector(source, data, kSkipComponentLinks);
  ReadObjectFromVector(destination, data, kSkipComponentLinks);
  destination.AwakeFromLoad(kAwakeCreatedOrCloned);
}

int32_t IDCollectorFunctor::GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) {
  if ((metaFlags & kStrongReferenceFlag) == 0) return instanceID;
  Object* object = InstanceIDToObject(instanceID);
  if (object != nullptr && m_InstanceIDs.insert(instanceID).second) m_Queued.push_back(instanceID);
  return instanceID;
}

void IDCollectorFunctor::FollowQueued() {
  while (!m_Queued.empty()) {
    const int32_t instanceID = m_Queued.back();
    m_Queued.pop_back();
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr) continue;
    PPtrRemapTransfer transfer(*this, false, 0);
    object->TransferRemap(transfer);
  }
}

void CollectPPtrs(Object& object, std::set<int32_t>& instanceIDs) {
  IDCollectorFunctor collector(instanceIDs);
  collector.GenerateInstanceID(object.GetInstanceID(), kStrongReferenceFlag);
  collector.FollowQueued();
}
