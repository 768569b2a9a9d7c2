#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptAssetCache.h"

namespace zemra {
class ClassInfo;
class Image;
class Object;
template <class T>
class Ref;
}  // namespace zemra
class ScriptAsset;

// The engine side of the scripting manager (manager-context slot 5): the engine's managed assemblies and
// their images, the registered scripts, the table of common managed classes and methods, and the two-way
// mapping between engine class IDs and managed API classes. The tables are filled once while the manager
// loads (main thread) and only read afterwards. The assembly manager is the one class derived from it.
class ScriptingManager : public GlobalGameManager {
 public:
  // Enters the manager as context slot 5.
  explicit ScriptingManager(MemLabel label);
  ~ScriptingManager() override;

  // Opens the assemblies named in the assembly list (a name without ".dll" or ".exe" is tried with ".dll",
  // then ".exe"); an empty or unknown name leaves a null image. Then calls the managed
  // UnhandledExceptionHandler.RegisterUECatcher.
  void LoadAssemblies();
  // Looks up every entry of the common table in order; missing required entries are reported.
  void FillCommonClasses();
  // Maps every registered engine class ID to the managed class of its name or of its nearest base.
  virtual void RebuildClassIDToScriptingClass();

  const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }
  // Null for an ID without a managed class or outside the table.
  const zemra::ClassInfo* GetManagedClassForClassID(int classID) const;
  // The engine class ID whose managed class of its own name this is; -1 for any other class.
  int ClassIDForClass(const zemra::ClassInfo* klass) const;

  // The core library first, then each non-null assembly image in list order.
  const zemra::ClassInfo* FindClassByName(const char* assemblyName, const char* nameSpace,
                                          const char* name) const;
  // A class of the first assembly image only (the engine's).
  const zemra::ClassInfo* GetEngineClass(const char* name, bool optional) const;
  const zemra::ClassInfo* GetEngineClassInNamespace(const char* name, const char* nameSpace,
                                                    bool optional) const;
  int GetAssemblyImageCount() const { return static_cast<int>(m_AssemblyImages.size()); }
  // index must lie within the image list.
  zemra::Image* GetAssemblyImage(int index) const;
  // -1 when the image is not one of the manager's.
  int GetAssemblyIndex(const zemra::Image* image) const;
  // A new object of the class without a constructor run; null for a null class.
  zemra::Ref<zemra::Object> CreateInstanceOfClass(const zemra::ClassInfo* klass) const;

  // The script class caches in use, shared by class.
  ScriptCacheMap& GetScriptCaches() { return m_ScriptCaches; }

  // The registered scripts: script assets, unique, in instance-ID order. A lookup walks them in that order,
  // resolving each (which may load it) and forgetting those that no longer resolve; the first match wins.
  // Main thread.
  const std::set<PPtr<ScriptAsset>>& GetScripts() const { return m_Scripts; }
  void RegisterScript(PPtr<ScriptAsset> script) { m_Scripts.insert(script); }
  // The script whose class name is exactly the name.
  ScriptAsset* FindScriptByClassName(std::string_view className);
  // The script whose class name, namespace and assembly name are exactly these.
  ScriptAsset* FindScript(std::string_view className, std::string_view nameSpace,
                          std::string_view assemblyName);
  // The script whose cache's class is the class; null for a null class.
  ScriptAsset* FindScriptByClass(const zemra::ClassInfo* klass);

 protected:
  std::set<PPtr<ScriptAsset>> m_Scripts;
  // The file names of the engine's managed assemblies in load order, the engine's own first; the images
  // run parallel to them.
  std::vector<std::string> m_AssemblyNames;
  std::vector<zemra::Image*> m_AssemblyImages;

 private:
  template <class Matches>
  ScriptAsset* FindRegisteredScript(Matches matches);

  CommonScriptingClasses m_CommonClasses;
  ScriptCacheMap m_ScriptCaches;
  std::vector<const zemra::ClassInfo*> m_ClassIDToClass;
  // Engine classes with a managed class of their own name, sorted by class identity.
  std::vector<std::pair<const zemra::ClassInfo*, int>> m_ClassPairs;
};

// The manager of context slot 5, or null.
ScriptingManager* GetScriptingManager();
