// A script behaviour's binding to its script: the script asset reference, the shared cache of the script's
// class, the script instance, and the behaviour's serialized form.
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptFieldSerialization.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrappers.h"

namespace {

// Meta flags of the behaviour's name.
constexpr uint32_t kNameFieldFlags = 0x1;

std::string FullNameOf(const zemra::ClassInfo* klass) {
  const std::string nameSpace = Scripting::ClassGetNamespace(klass);
  const std::string name = Scripting::ClassGetName(klass);
  return nameSpace.empty() ? name : nameSpace + "." + name;
}

}  // namespace

// The script's own serialized fields follow the behaviour's.
template <class TransferFunction>
void ScriptBehaviour::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  if constexpr (TransferFunction::IsRemapping()) {
    PPtr<ScriptAsset> script = m_Script;
    transfer.Transfer(script, "m_Script");
    if (transfer.IsWritingBack()) SetScript(script);
  } else if constexpr (TransferFunction::IsReading()) {
    // A changed script rebuilds the instance before the script's fields are read into it.
    PPtr<ScriptAsset> script;
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", kNameFieldFlags);
    transfer.Align();
    SetScript(script);
  } else {
    transfer.Transfer(m_Script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", kNameFieldFlags);
    transfer.Align();
  }
  // Held across the transfer: script code it runs (hooks, constructors) may release the behaviour's instance.
  const zemra::Ref<zemra::Object> instance(GetInstance());
  if (instance) TransferScriptInstance(transfer, instance.Get(), GetScriptClass(), m_Cache);
}
ORVEX_IMPLEMENT_TRANSFER(ScriptBehaviour)

void ScriptBehaviour::SetScript(PPtr<ScriptAsset> script, zemra::Object* instance) {
  if (script == m_Script) {
    CheckScriptClass();
    return;
  }
  m_Script = script;
  const ScriptAsset* asset = AsScriptAsset(InstanceIDToObjectThreadSafe(script.GetInstanceID()));
  RebuildScriptInstance(asset != nullptr ? asset->GetClass() : nullptr, instance);
}

const zemra::ClassInfo* ScriptBehaviour::CheckScriptClass() {
  if (const zemra::ClassInfo* klass = GetScriptClass()) return klass;
  if (IsWorldPlaying())
    ORVEX_LOG_REPORT("The referenced script on this Behaviour is missing!", kModeWarning, GetInstanceID());
  return nullptr;
}

void ScriptBehaviour::SetScriptClass(const zemra::ClassInfo* klass, zemra::Object* instance) {
  if (klass == nullptr) {
    CheckScriptClass();
    return;
  }
  ScriptingManager* manager = GetScriptingManager();
  ScriptAsset* script = manager != nullptr ? manager->FindScriptByClass(klass) : nullptr;
  if (script != nullptr) {
    // A registered script of a usable type always has its class: the cache gives a class-less script the
    // "missing class" type.
    if (IsUsableScriptType(script->GetScriptType())) {
      SetScript(script, instance);
      return;
    }
    ORVEX_LOG_REPORT(
        FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                     "ScriptableObject.",
                     Scripting::ClassGetName(klass)),
        kModeError, 0);
  }
  RebuildScriptInstance(klass, instance);
}

// Neither call changes the added flag; a script called from them may change it, or destroy the behaviour.
void ScriptBehaviour::RebuildScriptInstance(const zemra::ClassInfo* klass, zemra::Object* instance) {
  const DestructionWatch watch(*this);
  if (IsAddedToManager()) {
    RemoveFromManager();
    if (watch.Destroyed()) return;
  }
  CreateScriptInstance(klass, instance,
                       AsScriptAsset(InstanceIDToObjectThreadSafe(m_Script.GetInstanceID())));
  if (!watch.Destroyed() && IsAddedToManager()) AddToManager();
}

void ScriptBehaviour::EnsureScriptCache(const zemra::ClassInfo* klass, ScriptAsset* script) {
  if (m_Cache != nullptr) return;
  m_Cache = BuildScriptAssetCache(script != nullptr ? script->GetClass() : klass,
                                  script != nullptr && script->IsEditorScript(), this);
}

void ScriptBehaviour::CreateScriptInstance(const zemra::ClassInfo* klass, zemra::Object* instance,
                                           ScriptAsset* script) {
  ReleaseScriptInstance();
  EnsureScriptCache(klass, script);
  const int type = m_Cache->GetScriptType();
  if (!IsUsableScriptType(type)) {
    if (IsWorldPlaying())
      ORVEX_LOG_REPORT(ScriptAssetCache::FormatScriptTypeError(type, GetScriptFullName().c_str()),
                       kModeWarning, GetInstanceID());
    return;
  }
  m_Methods = m_Cache->GetMethods().data();
  m_MethodCount = static_cast<unsigned>(m_Cache->GetMethods().size());
  if (instance != nullptr) {
    ConnectInstance(instance);
    return;
  }
  const zemra::Ref<zemra::Object> created = Scripting::InstantiateObject(m_Cache->GetClass());
  if (!created) {
    if (IsWorldPlaying())
      ORVEX_LOG_REPORT(
          FormatString("The script behaviour '%s' could not be instantiated!", GetScriptFullName().c_str()),
          kModeWarning, GetInstanceID());
    return;
  }
  ConnectInstance(created.Get());
  zemra::Ref<zemra::Exception> exception;
  Scripting::RunDefaultConstructor(created.Get(), &exception);
  if (exception) LogScriptingException(exception.Get(), GetInstanceID(), "");
}

// Under the registry lock a wrapper the behaviour already has stays.
void ScriptBehaviour::ConnectInstance(zemra::Object* instance) {
  Scripting::ConnectScriptingWrapper(instance, this);
}

void ScriptBehaviour::ReleaseScriptInstance() {
  if (GetCachedScriptingObject() != nullptr) SetCachedScriptingObject(nullptr);
  m_Methods = nullptr;
  m_MethodCount = 0;
  ScriptAssetCache* cache = m_Cache;
  m_Cache = nullptr;
  ScriptAssetCache::Release(cache);
}

void ScriptBehaviour::CopyScriptFrom(const ScriptBehaviour& source) {
  if (source.m_Script.Get() != nullptr)
    SetScript(source.m_Script);
  else
    SetScriptClass(source.GetScriptClass());
}

void ScriptBehaviour::ResetForNewInstance() {
  Reset();
  SetDefaults();
  AwakeFromLoad(kAwakeCreatedOrCloned);
}

int ScriptBehaviour::GetScriptType() const {
  return m_Cache != nullptr ? m_Cache->GetScriptType() : kScriptTypeNotBuilt;
}

std::string ScriptBehaviour::GetScriptClassName() const {
  if (const ScriptAsset* script = AsScriptAsset(InstanceIDToObjectLocked(m_Script.GetInstanceID())))
    return script->GetScriptClassName();
  const zemra::ClassInfo* klass = GetScriptClass();
  return klass != nullptr ? Scripting::ClassGetName(klass) : std::string();
}

std::string ScriptBehaviour::GetScriptFullName() const {
  if (const ScriptAsset* script = AsScriptAsset(InstanceIDToObjectLocked(m_Script.GetInstanceID())))
    return script->GetScriptFullName();
  const zemra::ClassInfo* klass = GetScriptClass();
  return klass != nullptr ? FullNameOf(klass) : std::string();
}
