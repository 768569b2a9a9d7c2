#include "Runtime/Shaders/Assets/ScriptMapper.h"

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/ShaderKit/ShaderNameAliases.h"

void NameToObjectMap::Add(PPtr<Shader> shader, const std::string& name) {
  if (m_ObjectToName.emplace(shader, name).second) m_NameToObject.emplace(name, shader);
}

void NameToObjectMap::RebuildNameIndex() {
  m_NameToObject.clear();
  for (const auto& [shader, name] : m_ObjectToName)
    m_NameToObject.emplace(name, shader);
}

template <class TransferFunction>
void NameToObjectMap::Transfer(TransferFunction& transfer) {
  TRANSFER(m_ObjectToName);
  if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapping()) RebuildNameIndex();
}

Shader* ScriptMapper::FindShaderNamed(const std::string& name) {
  Shader* result = nullptr;
  const auto [begin, end] = m_Shaders.GetNameIndex().equal_range(name);
  for (auto entry = begin; entry != end; ++entry) {
    Shader* candidate = entry->second;
    if (candidate == nullptr) continue;
    if (result != nullptr && (candidate->GetHideFlags() & Material::kEngineInternalHideFlags) ==
                                 Material::kEngineInternalHideFlags)
      continue;
    result = candidate;
  }
  return result;
}

Shader* ScriptMapper::FindShader(const std::string& name) {
  if (Shader* shader = FindShaderNamed(name)) return shader;
  const char* newName = LookupAlias(name);
  return newName != nullptr ? FindShaderNamed(newName) : nullptr;
}

const char* ScriptMapper::LookupAlias(const std::string& name) {
  return ShaderKit::LookupShaderNameAlias(name.c_str());
}

template <class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  TRANSFER(m_Shaders);
}
ORVEX_IMPLEMENT_TRANSFER(ScriptMapper)

ScriptMapper* GetScriptMapper() {
  GameManager* manager = GetManagerFromContext(ManagerContext::kScriptMapper);
  return manager != nullptr && manager->GetClassID() == ClassID::ScriptMapper
             ? static_cast<ScriptMapper*>(manager)
             : nullptr;
}
