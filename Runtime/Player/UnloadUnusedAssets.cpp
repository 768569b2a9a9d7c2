#include "Runtime/Player/UnloadUnusedAssets.h"

#include <climits>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Objects/Collider.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"

namespace {

// Dense positive IDs index a table directly; beyond this the hash map serves every ID.
constexpr int32_t kLargestTableID = 63999;

// Marked but never followed: what they reference is nothing the collector could free, or too costly to
// walk (textures and meshes are large).
bool IsLeafClass(int classID) {
  switch (classID) {
    case ClassID::Texture:
    case ClassID::Texture2D:
    case ClassID::Mesh:
    case ClassID::TagManager:
    case ClassID::RenderTexture:
    case ClassID::Cubemap:
    case ClassID::ScriptMapper:
    case ClassID::ScriptAsset:
    case ClassID::Texture3D:
    case ClassID::AssetBundle:
    case ClassID::ResourceManager:
    case ClassID::NetworkManager:
    case ClassID::PreloadData:
    case ClassID::WebCamTexture:
    case ClassID::SparseTexture:
      return true;
    default:
      return false;
  }
}

double Milliseconds(uint64_t ticks) {
  return TicksToNanoseconds(ticks) * 1e-9 * 1000.0;
}

class AssetCollector : public GenerateIDFunctor {
 public:
  void FindLiveObjects();
  void CreateObjectMapping();
  void MarkObjects();
  void DeleteObjects();

  size_t GetBeforeCount() const { return m_BeforeCount; }

  // The functor of the generic path: every reference an object's fields hold is marked.
  int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override {
    MarkInstanceID(instanceID);
    return instanceID;
  }

 private:
  struct Entry {
    Object* object;
    int32_t instanceID;
    int classID;
    bool marked;
  };

  // -1 when the ID has no entry: a scene game object or transform, or an object made during the run.
  int32_t FindEntry(int32_t instanceID) const;
  void Mark(int32_t entryIndex);
  void MarkInstanceID(int32_t instanceID);
  void FollowSerializedReferences(Object& object);
  void MarkObject(const Object* object) {
    if (object != nullptr) MarkInstanceID(object->GetInstanceID());
  }
  void FollowReferences(int32_t entryIndex);
  bool IsRoot(const Object& object, int classID) const;
  // What live script objects refer to. The engine holds every wrapper of its objects, so a wrapper being
  // alive says nothing; the walk starts from every live managed object that is no wrapper (script data,
  // statics, lists) and marks the engine objects whose wrappers it reaches.
  void BeginScriptReferenceWalk();
  void EndScriptReferenceWalk();
  // The fields of the object's script instance (its wrapper), for the components that carry scripts.
  void MarkScriptInstanceReferences(const Object& object);
  static void OnScriptObject(zemra::Object* object, void* collector);

  std::vector<Entry> m_Entries;
  std::unordered_map<int32_t, int32_t> m_IDMap;
  std::vector<int32_t> m_IDTable;
  std::vector<int32_t> m_Stack;
  size_t m_BeforeCount = 0;
  zemra::ScriptRuntime::ReferenceWalk* m_ScriptWalk = nullptr;
  bool m_CollectingScriptRoots = false;
  std::vector<zemra::Object*> m_ScriptRoots;  // alive throughout: no script runs while the collector does
};

bool AssetCollector::IsRoot(const Object& object, int classID) const {
  if (classID == ClassID::AssetBundle) return true;
  if (!object.IsPersistent() && Object::IsDerivedFrom(classID, ClassID::Component)) {
    // A script component counts only while it is attached to a game object.
    if (classID == ClassID::ScriptBehaviour)
      return static_cast<const Orvex::Component&>(object).GetGameObjectInstanceID() != 0;
    return true;
  }
  return (object.GetHideFlags() & kHideFlagDontSave) != 0;
}

void AssetCollector::FindLiveObjects() {
  std::vector<Object*> objects;
  Object::FindAllDerivedObjectPointers(ClassID::Object, &objects, false);
  m_BeforeCount = objects.size();
  m_Entries.reserve(objects.size());
  for (Object* object : objects) {
    const int classID = object->GetClassID();
    // Scene game objects and transforms live as long as their scene, never as assets.
    if (!object->IsPersistent() && (classID == ClassID::GameObject || classID == ClassID::Transform))
      continue;
    m_Entries.push_back({object, object->GetInstanceID(), classID, false});
  }
  for (int32_t i = 0; i < static_cast<int32_t>(m_Entries.size()); ++i) {
    if (IsRoot(*m_Entries[size_t(i)].object, m_Entries[size_t(i)].classID)) Mark(i);
  }
}

void AssetCollector::CreateObjectMapping() {
  int32_t largest = 0;
  for (const Entry& entry : m_Entries) {
    if (entry.marked) continue;
    if (entry.instanceID <= 0)
      m_IDMap.emplace(entry.instanceID, int32_t(&entry - m_Entries.data()));
    else if (entry.instanceID > largest)
      largest = entry.instanceID;
  }
  const bool useTable = largest <= kLargestTableID;
  if (useTable) m_IDTable.assign(size_t(largest) + 1, -1);
  for (int32_t i = 0; i < static_cast<int32_t>(m_Entries.size()); ++i) {
    const Entry& entry = m_Entries[size_t(i)];
    if (entry.marked || entry.instanceID <= 0) continue;
    if (useTable)
      m_IDTable[size_t(entry.instanceID)] = i;
    else
      m_IDMap.emplace(entry.instanceID, i);
  }
}

int32_t AssetCollector::FindEntry(int32_t instanceID) const {
  if (instanceID > 0 && size_t(instanceID) < m_IDTable.size()) return m_IDTable[size_t(instanceID)];
  auto found = m_IDMap.find(instanceID);
  return found != m_IDMap.end() ? found->second : -1;
}

void AssetCollector::Mark(int32_t entryIndex) {
  Entry& entry = m_Entries[size_t(entryIndex)];
  if (entry.marked) return;
  entry.marked = true;
  if (!IsLeafClass(entry.classID)) m_Stack.push_back(entryIndex);
}

void AssetCollector::MarkInstanceID(int32_t instanceID) {
  if (instanceID == 0) return;
  const int32_t entryIndex = FindEntry(instanceID);
  if (entryIndex >= 0) Mark(entryIndex);
}

void AssetCollector::FollowReferences(int32_t entryIndex) {
  Object* object = m_Entries[size_t(entryIndex)].object;
  switch (m_Entries[size_t(entryIndex)].classID) {
    case ClassID::GameObject: {
      auto& gameObject = static_cast<Orvex::GameObject&>(*object);
      for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        MarkObject(gameObject.GetComponentAtIndex(i));
      return;
    }
    case ClassID::Transform: {
      auto& transform = static_cast<Transform&>(*object);
      MarkInstanceID(transform.GetGameObjectInstanceID());
      for (const TaggedPtr<Transform>& child : transform.GetChildrenInternal())
        MarkInstanceID(child.GetInstanceID());
      MarkObject(transform.GetParent());
      return;
    }
    case ClassID::MeshRenderer: {
      auto& renderer = static_cast<MeshRenderer&>(*object);
      MarkInstanceID(renderer.GetGameObjectInstanceID());
      for (const PPtr<Material>& material : renderer.GetMaterials())
        MarkInstanceID(material.GetInstanceID());
      MarkInstanceID(renderer.GetStaticBatchRoot().GetInstanceID());
      return;
    }
    case ClassID::MeshFilter: {
      auto& filter = static_cast<MeshFilter&>(*object);
      MarkInstanceID(filter.GetGameObjectInstanceID());
      MarkInstanceID(filter.GetSharedMesh().GetInstanceID());
      return;
    }
    case ClassID::BoxCollider: {
      auto& collider = static_cast<BoxCollider&>(*object);
      MarkInstanceID(collider.GetGameObjectInstanceID());
      MarkInstanceID(collider.GetMaterial().GetInstanceID());
      return;
    }
    case ClassID::ScriptBehaviour:
      MarkInstanceID(static_cast<Orvex::Component&>(*object).GetGameObjectInstanceID());
      MarkScriptInstanceReferences(*object);
      FollowSerializedReferences(*object);
      return;
    case ClassID::MeshCollider: {
      auto& collider = static_cast<MeshCollider&>(*object);
      MarkInstanceID(collider.GetGameObjectInstanceID());
      MarkInstanceID(collider.GetMaterial().GetInstanceID());
      MarkInstanceID(collider.GetSharedMesh().GetInstanceID());
      return;
    }
    default:
      FollowSerializedReferences(*object);
      return;
  }
}

void AssetCollector::FollowSerializedReferences(Object& object) {
  PPtrRemapTransfer transfer(*this, false);
  object.TransferRemap(transfer);
}

void AssetCollector::OnScriptObject(zemra::Object* object, void* collector) {
  auto& self = *static_cast<AssetCollector*>(collector);
  const int instanceID = Scripting::GetInstanceIDFromScriptingWrapper(object);
  if (self.m_CollectingScriptRoots) {
    if (instanceID == 0) self.m_ScriptRoots.push_back(object);
  } else if (instanceID != 0) {
    self.MarkInstanceID(instanceID);
  }
}

void AssetCollector::BeginScriptReferenceWalk() {
  if (!zemra::ScriptRuntime::IsInitialized()) return;
  m_CollectingScriptRoots = true;
  m_ScriptWalk = zemra::ScriptRuntime::ReferenceWalkBegin(nullptr, INT32_MAX, &OnScriptObject, this);
  m_CollectingScriptRoots = false;
  for (zemra::Object* root : m_ScriptRoots)
    zemra::ScriptRuntime::ReferenceWalkFromObject(m_ScriptWalk, root);
  zemra::ScriptRuntime::ReferenceWalkFromStatics(m_ScriptWalk);
}

void AssetCollector::EndScriptReferenceWalk() {
  zemra::ScriptRuntime::ReferenceWalkEnd(m_ScriptWalk);
  m_ScriptWalk = nullptr;
  m_ScriptRoots.clear();
}

void AssetCollector::MarkScriptInstanceReferences(const Object& object) {
  if (m_ScriptWalk == nullptr) return;
  if (zemra::Object* instance = Scripting::GCHandleGetTarget(object.GetScriptingObjectHandle()))
    zemra::ScriptRuntime::ReferenceWalkFromObject(m_ScriptWalk, instance);
}

void AssetCollector::MarkObjects() {
  for (GameManager* manager : GetManagerContext().m_Managers)
    MarkObject(manager);
  BeginScriptReferenceWalk();
  while (!m_Stack.empty()) {
    const int32_t entryIndex = m_Stack.back();
    m_Stack.pop_back();
    FollowReferences(entryIndex);
  }
  EndScriptReferenceWalk();
  std::vector<Object*> objects;
  if (size_t(Object::FindAllDerivedObjectPointers(ClassID::Object, &objects, false)) != m_BeforeCount)
    ErrorString(
        "UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or "
        "crashes.");
}

void AssetCollector::DeleteObjects() {
  std::vector<int> unused;
  for (const Entry& entry : m_Entries) {
    if (!entry.marked) unused.push_back(entry.instanceID);
  }
  DestroyObjectsByInstanceID(unused.data(), static_cast<int>(unused.size()));
}

}  // namespace

void UnloadUnusedAssets(bool /*afterLevelLoad*/) {
  const uint64_t start = GetMonotonicTicks();
  AssetCollector collector;
  collector.FindLiveObjects();
  const uint64_t found = GetMonotonicTicks();
  collector.CreateObjectMapping();
  const uint64_t mapped = GetMonotonicTicks();
  collector.MarkObjects();
  const uint64_t marked = GetMonotonicTicks();
  collector.DeleteObjects();
  GetGlobalCallbacks().didUnloadUnusedAssets.Invoke();
  if (PersistentManager* persistentManager = GetPersistentManager()) persistentManager->UnloadUnusedStreams();
  const uint64_t deleted = GetMonotonicTicks();

  std::vector<Object*> remaining;
  const int now = Object::FindAllDerivedObjectPointers(ClassID::Object, &remaining, false);
  PrintfConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                static_cast<int>(collector.GetBeforeCount()) - now, now);
  PrintfConsole(
      "Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  "
      "DeleteObjects: %f ms)\n\n",
      Milliseconds(deleted - start), Milliseconds(found - start), Milliseconds(mapped - found),
      Milliseconds(marked - mapped), Milliseconds(deleted - marked));
}
