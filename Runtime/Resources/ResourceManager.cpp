#include "Runtime/Resources/ResourceManager.h"

#include <algorithm>

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"

namespace {

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool DependencyBefore(const ResourceManagerDependency& a, const ResourceManagerDependency& b) {
  return a.object.GetInstanceID() < b.object.GetInstanceID();
}

// Loads the entry and its dependencies, then asks the matcher.
Object* LoadMatching(ResourceManager& manager, const PPtr<Object>& entry, ResourceMatcher matcher,
                     const void* request) {
  Object* object = entry.Get();
  if (object == nullptr) return nullptr;
  const int32_t instanceID = object->GetInstanceID();
  manager.PreloadDependencies(instanceID);
  // Loading dependencies may run code that destroys the object.
  object = Object::IDToPointer(instanceID);
  return object != nullptr ? matcher(*object, request) : nullptr;
}

}  // namespace

ResourceManager::ResourceManager(MemLabel label) : GlobalGameManager(label) {}

ResourceManager::~ResourceManager() = default;

template <class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(m_Container, "m_Container");
  transfer.Transfer(m_DependentAssets, "m_DependentAssets");
  if constexpr (TransferFunction::IsReading()) SortDependencies();
}
ORVEX_IMPLEMENT_TRANSFER(ResourceManager)

void ResourceManager::SortDependencies() {
  std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(), &DependencyBefore);
}

void ResourceManager::AddDependency(ResourceManagerDependency dependency) {
  m_DependentAssets.push_back(std::move(dependency));
  SortDependencies();
}

ResourceManager::Range ResourceManager::GetPathRange(const std::string& path) const {
  return m_Container.equal_range(ToLower(path));
}

const ResourceManagerDependency* ResourceManager::FindDependency(int32_t instanceID) const {
  ResourceManagerDependency key;
  key.object.SetInstanceID(instanceID);
  auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), key, &DependencyBefore);
  if (found == m_DependentAssets.end() || found->object.GetInstanceID() != instanceID) return nullptr;
  return &*found;
}

void ResourceManager::PreloadDependencies(int32_t instanceID) {
  // Depth first, each dependency loaded before its own dependencies, with an explicit stack rather than
  // recursion: dependency chains come from data and may be long.
  struct Frame {
    const ResourceManagerDependency* element;
    size_t next;
  };
  std::set<int32_t> visited;
  std::vector<Frame> stack;
  auto enter = [&](int32_t id) {
    if (visited.count(id) != 0) return;
    const ResourceManagerDependency* element = FindDependency(id);
    if (element == nullptr) return;
    visited.insert(id);
    stack.push_back({element, 0});
  };
  enter(instanceID);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.element->dependencies.size()) {
      stack.pop_back();
      continue;
    }
    const PPtr<Object>& dependency = top.element->dependencies[top.next++];
    dependency.Get();  // loads it
    enter(dependency.GetInstanceID());
  }
}

bool BeginsWithPath(const std::string& key, const std::string& path) {
  if (path.empty()) return true;
  if (key.size() < path.size()) return false;
  for (size_t i = 0; i < path.size(); ++i) {
    if (LowerAscii(key[i]) != LowerAscii(path[i])) return false;
  }
  return key.size() == path.size() || key[path.size()] == '/' || path.back() == '/';
}

Object* LoadResource(const std::string& path, ResourceMatcher matcher, const void* request) {
  ResourceManager* manager = GetResourceManagerPtr();
  if (manager == nullptr) return nullptr;
  // Copies: loading may run code, and the entries are walked after each load.
  const ResourceManager::Range range = manager->GetPathRange(path);
  const std::vector<PPtr<Object>> entries = [&] {
    std::vector<PPtr<Object>> found;
    for (auto it = range.first; it != range.second; ++it)
      found.push_back(it->second);
    return found;
  }();
  for (const PPtr<Object>& entry : entries) {
    if (Object* match = LoadMatching(*manager, entry, matcher, request)) return match;
  }
  return nullptr;
}

std::vector<Object*> LoadAllResources(const std::string& path, ResourceMatcher matcher, const void* request) {
  std::vector<Object*> results;
  ResourceManager* manager = GetResourceManagerPtr();
  if (manager == nullptr) return results;
  const std::string lowered = ToLower(path);
  std::vector<PPtr<Object>> entries;
  for (const auto& [key, object] : manager->GetAll()) {
    if (BeginsWithPath(key, lowered)) entries.push_back(object);
  }
  std::vector<int32_t> matchedIDs;
  for (const PPtr<Object>& entry : entries) {
    if (Object* match = LoadMatching(*manager, entry, matcher, request))
      matchedIDs.push_back(match->GetInstanceID());
  }
  // Later loads may have destroyed earlier matches: only what still exists is answered.
  for (int32_t instanceID : matchedIDs) {
    if (Object* object = Object::IDToPointer(instanceID)) results.push_back(object);
  }
  return results;
}

Object* MatchEngineClass(Object& resource, const void* classID) {
  const int wanted = *static_cast<const int*>(classID);
  if (Object::IsDerivedFrom(resource.GetClassID(), wanted)) return &resource;
  if (auto* gameObject = CastToGameObject(&resource)) return gameObject->QueryComponentImplementation(wanted);
  return nullptr;
}

ResourceManager* GetResourceManagerPtr() {
  GameManager* manager = GetManagerPtrFromContext(ManagerContext::kResourceManager);
  if (manager == nullptr || !Object::IsDerivedFrom(manager->GetClassID(), ClassID::ResourceManager))
    return nullptr;
  return static_cast<ResourceManager*>(manager);
}
