#pragma once

#include <map>
#include <string>

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/Assets/Shader.h"

// Shaders and the names they are found under. The serialized list maps each shader to one name; the index
// by name is derived from it (a name may stand for several shaders).
class NameToObjectMap {
 public:
  using ObjectToName = std::map<PPtr<Shader>, std::string>;
  using NameToObject = std::multimap<std::string, PPtr<Shader>>;

  // A shader is listed once: adding one already listed changes nothing.
  void Add(PPtr<Shader> shader, const std::string& name);
  const NameToObject& GetNameIndex() const { return m_NameToObject; }
  const ObjectToName& GetObjectToName() const { return m_ObjectToName; }

  static const char* GetTypeString() { return "NameToObjectMap"; }
  static constexpr size_t kMinimumBinarySize = 4;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer);

 private:
  void RebuildNameIndex();

  ObjectToName m_ObjectToName;
  NameToObject m_NameToObject;
};

// The global manager (context slot 4) that finds shaders by name: scripts' Shader.Find, the engine's own
// built-in shaders, and the fallbacks and used passes of shaders that are not baked.
class ScriptMapper : public GlobalGameManager {
  ORVEX_CLASS(ScriptMapper, GlobalGameManager)
  ORVEX_DECLARE_TRANSFER

 public:
  ScriptMapper(MemLabel label, ObjectCreationMode) : GlobalGameManager(label) {}

  bool IsExemptClass() const override { return true; }

  // The last ordinary shader registered under the name (an engine-internal one, hide flags 13, only when it
  // comes first); shaders that no longer resolve are skipped. An old name is looked up under its new name
  // when nothing is registered under it. Null when nothing is found. Case-sensitive.
  Shader* FindShader(const std::string& name);
  // The new name of an old shader name, or null.
  static const char* LookupAlias(const std::string& name);

  NameToObjectMap& GetShaders() { return m_Shaders; }

 private:
  Shader* FindShaderNamed(const std::string& name);

  NameToObjectMap m_Shaders;
};

// The instance in the manager context, or null.
ScriptMapper* GetScriptMapper();
