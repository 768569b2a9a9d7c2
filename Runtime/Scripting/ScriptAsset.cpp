#include "Runtime/Scripting/ScriptAsset.h"

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace {
// Meta flags of the script's own fields: the numbers and names, and the editor flag.
constexpr uint32_t kScriptFieldFlags = 0x10;
constexpr uint32_t kEditorFlagFlags = 0x1;
}  // namespace

ScriptAsset::ScriptAsset(MemLabel label, ObjectCreationMode mode) : TextAsset(label, mode) {}

ScriptAsset::~ScriptAsset() {
  ScriptAssetCache::Release(m_Cache);
}

// The script's files leave out the text asset's fields: the name, then its own.
template <class TransferFunction>
void ScriptAsset::Transfer(TransferFunction& transfer) {
  NamedObject::Transfer(transfer);
  transfer.SetVersion(4);
  if constexpr (!TransferFunction::IsRemapping()) {
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kScriptFieldFlags);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kScriptFieldFlags);
    transfer.Transfer(m_ClassName, "m_ClassName", kScriptFieldFlags);
    transfer.Transfer(m_Namespace, "m_Namespace", kScriptFieldFlags);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptFieldFlags);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kEditorFlagFlags);
  }
}
ORVEX_IMPLEMENT_TRANSFER(ScriptAsset)

void ScriptAsset::AwakeFromLoad(int awakeMode) {
  Super::AwakeFromLoad(awakeMode);
  if ((awakeMode & kAwakeFromLoadingThread) == 0) RebuildFromNames();
}

void ScriptAsset::AwakeFromLoadThreaded() {
  RebuildFromNames();
}

void ScriptAsset::Init(std::string scriptText, std::string className, std::string nameSpace,
                       std::string assemblyName, bool isEditorScript) {
  SetScript(std::move(scriptText));
  m_ClassName = std::move(className);
  m_Namespace = std::move(nameSpace);
  m_AssemblyName = std::move(assemblyName);
  m_PropertiesHash = 0;
  m_IsEditorScript = isEditorScript;
  if (ScriptingManager* manager = GetScriptingManager()) manager->RegisterScript(this);
}

void ScriptAsset::InitFromClass(const zemra::ClassInfo* klass) {
  std::string assemblyName = Scripting::ClassGetAssemblyName(klass);
  if (!assemblyName.empty()) assemblyName += ".dll";
  Init("", Scripting::ClassGetName(klass), Scripting::ClassGetNamespace(klass), std::move(assemblyName),
       false);
}

void ScriptAsset::RebuildFromNames() {
  Rebuild(
      Scripting::FindClassByName(m_AssemblyName.c_str(), m_Namespace.c_str(), GetScriptClassName().c_str()));
}

void ScriptAsset::Rebuild(const zemra::ClassInfo* klass) {
  ScriptAssetCache* old = m_Cache;
  m_Cache = nullptr;
  ScriptAssetCache::Release(old);
  m_Cache = BuildScriptAssetCache(klass, m_IsEditorScript, this);
}

std::string ScriptAsset::GetScriptFullName() const {
  return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

const zemra::ClassInfo* ScriptAsset::GetClass() const {
  return m_Cache != nullptr ? m_Cache->GetClass() : nullptr;
}

int ScriptAsset::GetScriptType() const {
  return m_Cache != nullptr ? m_Cache->GetScriptType() : kScriptTypeNotBuilt;
}

ScriptAsset* AsScriptAsset(Object* object) {
  return object != nullptr && Object::IsDerivedFrom(object->GetClassID(), ClassID::ScriptAsset)
             ? static_cast<ScriptAsset*>(object)
             : nullptr;
}

ScriptAsset* CreateScriptAssetForClass(const zemra::ClassInfo* klass) {
  auto* script =
      AsScriptAsset(Object::Produce(ClassID::ScriptAsset, 0, kMemScriptManager, kCreateObjectDefault));
  if (script == nullptr) return nullptr;
  script->Reset();
  script->InitFromClass(klass);
  script->AwakeFromLoad(kAwakeCreatedOrCloned);
  return script;
}
