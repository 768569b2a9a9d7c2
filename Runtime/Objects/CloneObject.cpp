#include "Runtime/Objects/CloneObject.h"

#include <algorithm>
#include <optional>
#include <string>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/BlockMemoryCacheWriter.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"
#include "Runtime/Objects/Transform.h"

namespace {

constexpr size_t kReservedPairs = 64;

bool PairBefore(const ClonePair& pair, int32_t source) {
  return pair.source < source;
}

// The script decides a script behaviour's fields, so the copy runs the source's script before any bytes
// of the source reach it.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): new object first, as the bridge's call has it
void PrepareScriptBehaviourClone(Object& copy, Object& source) {
  if (Object* script = Scripting::GetScriptBehaviourScript(source)) Scripting::SetScript(copy, script);
}

// The transfers of one copy, made once for all the objects of an instantiation (the remap transfer
// allocates its flag stack). The blocks the reader reads outlive it, also when a transfer throws.
struct CloneTransfers {
  explicit CloneTransfers(GenerateIDFunctor& remapToCopies)
      : write(kSkipComponentLinks),
        read(kSkipComponentLinks),
        remap(remapToCopies, true, kSkipComponentLinks) {}
  std::optional<MemoryCacherReadBlocks> blocks;
  BinaryWriteTransfer write;
  BinaryReadTransfer read;
  PPtrRemapTransfer remap;
};

// The source's persistent state, component links left out, written to the stream and read into the copy;
// then the copy's references into the set are redirected to the copies.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): source before copy, as everywhere in this file
void CopyThroughStream(Object& source, Object& copy, BlockMemoryCacheWriter& stream,
                       CloneTransfers& transfers) {
  transfers.write.GetCachedWriter().InitWrite(stream);
  source.TransferWrite(transfers.write);
  transfers.write.GetCachedWriter().CompleteWriting();

  const size_t size = stream.GetFileLength();
  transfers.blocks.emplace(stream.GetBlocks(), size, BlockMemoryCacheWriter::kBlockSize);
  transfers.read.GetCachedReader().InitRead(*transfers.blocks, 0, size);
  copy.TransferRead(transfers.read);
  transfers.read.GetCachedReader().End();

  copy.TransferRemap(transfers.remap);
}

// In ascending source order, through one stream whose blocks every object reuses.
void CopyClonedData(const TempRemapTable& table) {
  BlockMemoryCacheWriter stream(kMemTempAlloc);
  RemapFunctorTempRemapTable remapToCopies(table);
  CloneTransfers transfers(remapToCopies);
  for (const ClonePair& pair : table) {
    Object* source = InstanceIDToObject(pair.source);
    Object* copy = InstanceIDToObject(pair.copy);
    if (source != nullptr && copy != nullptr) CopyThroughStream(*source, *copy, stream, transfers);
  }
}

// For a component the name is its game object's.
void AppendCloneSuffix(Object& copy) {
  const std::string name = std::string(copy.GetName()) + "(Clone)";
  copy.SetName(name.c_str());
}

Transform* TransformOfCopy(Object& copy) {
  if (Orvex::Component* component = CastToComponent(&copy)) {
    Orvex::GameObject* gameObject = component->GetGameObject();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
  }
  if (Orvex::GameObject* gameObject = CastToGameObject(&copy)) return gameObject->GetTransform();
  return nullptr;
}

// Wakes the copies; returns the copy again, or null when a copy's awake call destroyed it.
Object* FinishInstantiation(Object* copy, const TempRemapTable& table) {
  const int copyID = copy != nullptr ? copy->GetInstanceID() : 0;
  AwakeAndActivateClonedObjects(table);
  return copyID != 0 ? Object::IDToPointer(copyID) : nullptr;
}

}  // namespace

TempRemapTable::TempRemapTable() : m_Pairs(kMemTempAlloc), m_Sources(kReservedPairs) {}

const DynamicArray<ClonePair>& TempRemapTable::Sorted() const {
  if (!m_Sorted) {
    std::sort(m_Pairs.begin(), m_Pairs.end(),
              [](const ClonePair& a, const ClonePair& b) { return a.source < b.source; });
    m_Sorted = true;
  }
  return m_Pairs;
}

bool TempRemapTable::Contains(int32_t source) const {
  return m_Sources.Contains(source);
}

int32_t TempRemapTable::FindCopy(int32_t source) const {
  if (!Contains(source)) return 0;
  const DynamicArray<ClonePair>& pairs = Sorted();
  const ClonePair* found = std::lower_bound(pairs.begin(), pairs.end(), source, PairBefore);
  return found != pairs.end() && found->source == source ? found->copy : 0;
}

bool TempRemapTable::Insert(int32_t source, int32_t copy) {
  if (source == 0 || !m_Sources.Insert(source)) return false;
  if (!m_Pairs.empty() && m_Pairs.back().source > source) m_Sorted = false;
  return m_Pairs.push_back(ClonePair{source, copy});
}

int32_t RemapFunctorTempRemapTable::GenerateInstanceID(int32_t instanceID, uint32_t /*metaFlags*/) {
  const int32_t copy = m_Table.FindCopy(instanceID);
  return copy != 0 ? copy : instanceID;
}

Orvex::GameObject* CastToGameObject(Object* object) {
  return object != nullptr && Object::IsDerivedFrom(object->GetClassID(), ClassID::GameObject)
             ? static_cast<Orvex::GameObject*>(object)
             : nullptr;
}

Orvex::Component* CastToComponent(Object* object) {
  return object != nullptr && Object::IsDerivedFrom(object->GetClassID(), ClassID::Component)
             ? static_cast<Orvex::Component*>(object)
             : nullptr;
}

Object* ProduceClone(Object& source) {
  Object* copy = Object::Produce(source.GetClassID(), 0, kMemBaseObject, kCreateObjectDefault);
  if (copy == nullptr || !Object::IsDerivedFrom(copy->GetClassID(), ClassID::ScriptBehaviour)) return copy;
  const int copyID = copy->GetInstanceID();
  PrepareScriptBehaviourClone(*copy, source);
  return Object::IDToPointer(copyID);
}

Transform* CloneGameObjectHierarchy(Orvex::GameObject& gameObject, Transform* transform,
                                    TempRemapTable& table) {
  auto* copy = static_cast<Orvex::GameObject*>(
      Object::Produce(ClassID::GameObject, 0, kMemBaseObject, kCreateObjectDefault));
  table.Insert(gameObject.GetInstanceID(), copy->GetInstanceID());
  for (int i = 0; i < gameObject.GetComponentCount(); ++i) {
    Orvex::Component* component = gameObject.GetComponentAtIndex(i);
    Object* componentCopy = component != nullptr ? ProduceClone(*component) : nullptr;
    if (componentCopy == nullptr) continue;
    copy->AddComponentNoAwake(static_cast<Orvex::Component*>(componentCopy));
    table.Insert(component->GetInstanceID(), componentCopy->GetInstanceID());
  }
  if (transform == nullptr) return nullptr;

  Transform* transformCopy = copy->GetTransform();
  if (transformCopy == nullptr) return nullptr;
  Transform::ChildList& children = transformCopy->GetChildrenInternal();
  children.reserve(static_cast<size_t>(transform->GetChildrenCount()));
  for (int i = 0; i < transform->GetChildrenCount(); ++i) {
    Transform* child = transform->GetChild(i);
    Orvex::GameObject* childObject = child != nullptr ? child->GetGameObject() : nullptr;
    // A child listed twice (or a loop in broken links) is copied once.
    if (childObject == nullptr || table.Contains(childObject->GetInstanceID())) continue;
    Transform* childCopy = CloneGameObjectHierarchy(*childObject, child, table);
    if (childCopy == nullptr) continue;
    childCopy->SetParentInternal(transformCopy);
    children.push_back(childCopy);
  }
  return transformCopy;
}

Object* CloneObjectImpl(Object& source, TempRemapTable& table) {
  table.Reserve(kReservedPairs);
  Orvex::GameObject* gameObject = CastToGameObject(&source);
  if (Orvex::Component* component = CastToComponent(&source)) gameObject = component->GetGameObject();
  if (gameObject != nullptr) {
    CloneGameObjectHierarchy(*gameObject, gameObject->GetTransform(), table);
  } else if (Object* copy = ProduceClone(source)) {
    table.Insert(source.GetInstanceID(), copy->GetInstanceID());
  }
  CopyClonedData(table);
  const int32_t copyID = table.FindCopy(source.GetInstanceID());
  return copyID != 0 ? InstanceIDToObject(copyID) : nullptr;
}

void AwakeAndActivateClonedObjects(const TempRemapTable& table) {
  AwakeFromLoadQueue queue(kMemTempAlloc);
  queue.Reserve(table.size());
  for (const ClonePair& pair : table) {
    Object* copy = Object::IDToPointer(pair.copy);
    if (copy == nullptr) continue;
    copy->SetHideFlags(0);
    queue.Add(*copy);
  }
  queue.AwakeFromLoad(kAwakeCreatedOrCloned);
}

Object* Instantiate(Object& source) {
  TempRemapTable table;
  Object* copy = CloneObjectImpl(source, table);
  if (copy != nullptr) AppendCloneSuffix(*copy);
  return FinishInstantiation(copy, table);
}

Object* InstantiateAt(Object& source, const Vector3f& position, const Quaternionf& rotation) {
  TempRemapTable table;
  Object* copy = CloneObjectImpl(source, table);
  if (copy == nullptr) return FinishInstantiation(nullptr, table);
  AppendCloneSuffix(*copy);
  if (Transform* transform = TransformOfCopy(*copy)) {
    // The UI system lays a rectangle transform out on its awake call, before it can be placed.
    if (transform->GetClassIDVirtual() == ClassID::RectTransform) transform->AwakeFromLoad(kAwakeDefault);
    transform->SetPosition(position);
    transform->SetRotationNormalized(rotation);
  }
  return FinishInstantiation(copy, table);
}
