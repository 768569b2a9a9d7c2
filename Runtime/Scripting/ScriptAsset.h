#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Objects/TextAsset.h"

class ScriptAssetCache;
namespace zemra {
class ClassInfo;
}

// The asset that names one managed class for serialized data (class 115): class name, namespace and
// assembly. Whatever the engine needs of the class itself lives in the class's shared cache, which the
// script rebuilds from its names whenever it wakes.
class ScriptAsset : public TextAsset {
  ORVEX_CLASS(ScriptAsset, TextAsset)
  ORVEX_DECLARE_TRANSFER

 public:
  ScriptAsset(MemLabel label, ObjectCreationMode mode);
  ~ScriptAsset() override;

  // Rebuilds the cache from the names, unless the loading thread already did (its awake mode).
  void AwakeFromLoad(int awakeMode) override;
  void AwakeFromLoadThreaded() override;

  // Sets the text and the names, and registers the script with the scripting manager.
  void Init(std::string scriptText, std::string className, std::string nameSpace, std::string assemblyName,
            bool isEditorScript);
  // Init with the names of the class: its image's assembly name with ".dll", no text, not an editor script.
  void InitFromClass(const zemra::ClassInfo* klass);

  // Finds the class by the stored names (the assembly name takes no part) and rebuilds the cache for it.
  void RebuildFromNames();
  // Replaces the cache with the one of the class (null: the shared "missing class" cache).
  void Rebuild(const zemra::ClassInfo* klass);

  const std::string& GetScriptClassName() const override { return m_ClassName; }
  const std::string& GetNameSpace() const { return m_Namespace; }
  const std::string& GetAssemblyName() const { return m_AssemblyName; }
  // "Namespace.Class", or the class name alone in the global namespace.
  std::string GetScriptFullName() const;
  // The cache's class; null without a cache.
  const zemra::ClassInfo* GetClass() const;
  // The cache's script type; -1 without a cache.
  int GetScriptType() const;
  ScriptAssetCache* GetCache() const { return m_Cache; }
  uint32_t GetPropertiesHash() const { return m_PropertiesHash; }
  int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
  void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
  bool IsEditorScript() const { return m_IsEditorScript; }

 private:
  int32_t m_ExecutionOrder = 0;
  uint32_t m_PropertiesHash = 0;
  ScriptAssetCache* m_Cache = nullptr;  // one reference held
  std::string m_ClassName;
  std::string m_Namespace;
  std::string m_AssemblyName;
  bool m_IsEditorScript = false;
};

// The object as a script asset (class 115 or derived); null otherwise.
ScriptAsset* AsScriptAsset(Object* object);

// A new script asset for a class that no registered script names (adding a component by managed type): made
// at run time, named after the class and awake, with its cache.
ScriptAsset* CreateScriptAssetForClass(const zemra::ClassInfo* klass);
