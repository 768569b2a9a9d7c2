#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

// What one Resources asset needs loaded before it.
struct ResourceManagerDependency {
  static const char* GetTypeString() { return "ResourceManager_Dependency"; }
  static constexpr size_t kMinimumBinarySize = 12;

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(object, "m_Object");
    transfer.Transfer(dependencies, "m_Dependencies");
  }

  PPtr<Object> object;
  std::vector<PPtr<Object>> dependencies;
};

// The project's table of everything in its Resources folders (context slot 12): a lower-case path inside
// those folders, without extension, names one or more assets, and some assets name what must load before
// them. The table never changes at run time. Main thread only.
class ResourceManager : public GlobalGameManager {
  ORVEX_CLASS(ResourceManager, GlobalGameManager)
  ORVEX_DECLARE_TRANSFER

 public:
  // Ordered byte-wise (a shorter key first on a common prefix); equal keys keep their order.
  using Container = std::multimap<std::string, PPtr<Object>>;
  using Range = std::pair<Container::const_iterator, Container::const_iterator>;

  explicit ResourceManager(MemLabel label);
  ~ResourceManager() override;

  bool IsExemptClass() const override { return true; }

  // The entries of exactly the path, lower-cased first (stored keys are lower case).
  Range GetPathRange(const std::string& path) const;
  const Container& GetAll() const { return m_Container; }
  // Loads what the asset depends on, each asset expanded once even when dependencies form a cycle.
  void PreloadDependencies(int32_t instanceID);

  void AddResource(const std::string& path, PPtr<Object> object) {
    m_Container.emplace(ToLower(path), object);
  }
  void AddDependency(ResourceManagerDependency dependency);

 private:
  const ResourceManagerDependency* FindDependency(int32_t instanceID) const;
  void SortDependencies();

  Container m_Container;
  std::vector<ResourceManagerDependency> m_DependentAssets;  // sorted by the asset's instance ID
};

// Whether key is path itself or lies inside it as a folder; ASCII case is ignored, and the empty path holds
// everything. "ui" holds "ui" and "ui/icons" but not "uitools".
bool BeginsWithPath(const std::string& key, const std::string& path);

// What a resource answers for a requested type: the object itself, one of its components, or null.
using ResourceMatcher = Object* (*)(Object& resource, const void* request);
// Resources.Load: the first entry of exactly the path that loads and matches; dependencies of each entry
// tried are loaded first.
Object* LoadResource(const std::string& path, ResourceMatcher matcher, const void* request);
// Resources.LoadAll: every entry at or below the path that loads and matches, in table order.
std::vector<Object*> LoadAllResources(const std::string& path, ResourceMatcher matcher, const void* request);
// A matcher for engine classes: the object when it is of the class (request points to the class ID), else
// a game object's first component of it.
Object* MatchEngineClass(Object& resource, const void* classID);

// The resource manager in context slot 12, or null.
ResourceManager* GetResourceManagerPtr();
