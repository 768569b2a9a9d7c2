#include "Runtime/Shaders/Assets/Shader.h"

#include <algorithm>
#include <memory>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Parser/ParseShaderSource.h"
#include "Runtime/Shaders/Parser/ParseTree.h"
#include "Runtime/Shaders/Parser/ShaderErrors.h"
#include "Runtime/Shaders/Parser/TagRegistry.h"
#include "Runtime/Shaders/ShaderKit/Pass.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Runtime/Shaders/ShaderKit/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKit/ShaderAssetHooks.h"
#include "Runtime/Shaders/ShaderKit/ShaderBuilder.h"
#include "Runtime/Shaders/ShaderKit/ShaderKitGlobals.h"
#include "Runtime/Shaders/ShaderKit/ShaderNameAliases.h"
#include "Runtime/Shaders/ShaderKit/SubShader.h"

using ShaderKit::Pass;
using ShaderKit::RuntimeShader;

namespace {

// Process-wide state of the shader assets (main thread).
RuntimeShader* g_DefaultRuntimeShader = nullptr;
Shader* g_ErrorShader = nullptr;
Shader* g_ClearShader = nullptr;
Shader::BuiltinShaderSource g_BuiltinShaderSource = nullptr;
std::vector<int>* g_PendingDemotions = nullptr;
bool g_ShaderKitStarted = false;

constexpr size_t kMaxErrorMessageLength = 254;

Pass* ErrorShaderPass() {
  Shader* errorShader = Shader::GetErrorShader();
  RuntimeShader* runtime = errorShader != nullptr ? errorShader->GetShaderKitShader() : nullptr;
  if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || runtime->GetSubShader(0).GetPassCount() == 0)
    return nullptr;
  return runtime->GetSubShader(0).GetPass(0);
}

// The first shader made starts the shader kit and connects it to the assets.
void StartShaderKit() {
  if (g_ShaderKitStarted) return;
  g_ShaderKitStarted = true;
  ShaderKit::InitShaderKitGlobals();
  ShaderKit::ShaderAssetHooks hooks;
  hooks.errorShaderPass = &ErrorShaderPass;
  hooks.queueForDemotion = &Shader::QueueForDemotion;
  hooks.reloadAllShaders = &Shader::ReloadAllShaders;
  ShaderKit::SetShaderAssetHooks(hooks);
}

void FreePendingDemotions() {
  delete g_PendingDemotions;
  g_PendingDemotions = nullptr;
}
struct RegisterPendingDemotionsCleanup {
  RegisterPendingDemotionsCleanup() {
    RegisterRuntimeInitializeAndCleanup(nullptr, &FreePendingDemotions, 0);
  }
} s_RegisterPendingDemotionsCleanup;

template <class T>
std::vector<T*> LiveObjectsOf(int classID) {
  std::vector<Object*> objects;
  Object::FindAllDerivedObjectPointers(classID, &objects, false);
  std::vector<T*> result;
  result.reserve(objects.size());
  for (Object* object : objects)
    result.push_back(static_cast<T*>(object));
  return result;
}

void ClearCachedPassesOfAllMaterials() {
  for (Material* material : LiveObjectsOf<Material>(ClassID::Material))
    material->ClearCachedPasses();
}

// What the runtime build finds by name, for one shader's parse.
class ShaderAssetLookup final : public ShaderKit::ShaderLookup {
 public:
  ShaderAssetLookup(std::vector<PPtr<Shader>>& dependencies, bool baked)
      : m_Dependencies(dependencies), m_Baked(baked) {}

  bool FindShader(const char* name, RuntimeShader*& runtimeShader) override {
    Shader* shader = Shader::FindShaderForParser(name, m_Dependencies, m_Baked);
    if (shader == nullptr) return false;
    runtimeShader = shader->GetShaderKitShader();
    return true;
  }

 private:
  std::vector<PPtr<Shader>>& m_Dependencies;
  bool m_Baked;
};

bool IsNamed(const Shader& shader, const std::string& name) {
  if (shader.GetShaderNameString() == name) return true;
  const char* newName = ShaderKit::LookupShaderNameAlias(name.c_str());
  return newName != nullptr && shader.GetShaderNameString() == newName;
}

}  // namespace

Shader::Shader(MemLabel label, ObjectCreationMode mode) : TextAsset(label, mode) {
  if (g_DefaultRuntimeShader == nullptr) StartShaderKit();
  m_RuntimeShader = g_DefaultRuntimeShader;
  if (mode != kCreateObjectFromLoadingThread) PostLoad();
}

Shader::~Shader() {
  if (m_RuntimeShader != g_DefaultRuntimeShader) delete m_RuntimeShader;
  if (g_ErrorShader == this) g_ErrorShader = nullptr;
  if (g_ClearShader == this) g_ClearShader = nullptr;
}

bool Shader::MainThreadCleanup() {
  if (m_RuntimeShader != nullptr && m_RuntimeShader != g_DefaultRuntimeShader)
    m_RuntimeShader->ReleaseDeviceResources();
  return true;
}

void Shader::AwakeFromLoad(int awakeMode) {
  TextAsset::AwakeFromLoad(awakeMode);
  Parse(m_Script);
  PostLoad();
}

void Shader::AwakeFromLoadThreaded() {
  if (m_RuntimeShader != g_DefaultRuntimeShader) return;
  m_RuntimeShader = nullptr;
  ClearShadowPasses();
  m_NeedsParsing = true;
}

bool Shader::SetScript(const std::string& text) {
  TextAsset::SetScript(text);
  ClearShadowPasses();
  Parse(text);
  PostLoad();
  return m_RuntimeShader != g_DefaultRuntimeShader;
}

bool Shader::IsSupported() const {
  return m_RuntimeShader != g_DefaultRuntimeShader || m_RuntimeShader == nullptr;
}

ShaderKit::PropertySheet* Shader::CreatePropertySheet() const {
  return m_RuntimeShader != nullptr ? m_RuntimeShader->MakeProperties() : new ShaderKit::PropertySheet;
}

const VertexChannelBindings* Shader::ApplyPass(int subShaderIndex, int passIndex, int stateHash,
                                               const ShaderKit::PropertySheet* properties) {
  return m_RuntimeShader->GetSubShader(subShaderIndex)
      .GetPass(passIndex)
      ->ApplyPass(stateHash, properties, this);
}

Pass* Shader::GetShadowCasterPassForSubShader(int subShaderIndex) const {
  const ShaderKit::SubShader& subShader = m_RuntimeShader->GetSubShader(subShaderIndex);
  if (!subShader.castsShadows) return nullptr;
  return subShader.shadowCasterPass >= 0 ? subShader.GetPass(subShader.shadowCasterPass) : m_ShadowCasterPass;
}

Pass* Shader::GetShadowCollectorPassForSubShader(int subShaderIndex) const {
  const ShaderKit::SubShader& subShader = m_RuntimeShader->GetSubShader(subShaderIndex);
  return subShader.shadowCollectorPass >= 0 ? subShader.GetPass(subShader.shadowCollectorPass)
                                            : m_ShadowCollectorPass;
}

int Shader::GetActiveSubShaderIndex() const {
  return m_RuntimeShader != nullptr ? m_RuntimeShader->GetActiveSubShaderIndex() : 0;
}

int Shader::FindSubShaderWithTag(int tag, int value) const {
  if (m_RuntimeShader == nullptr) return -1;
  for (int i = 0; i < m_RuntimeShader->GetSubShaderCount(); ++i) {
    const ShaderKit::TagMap& tags = m_RuntimeShader->GetSubShader(i).tags;
    const auto found = tags.find(tag);
    if (found != tags.end() && found->second == value) return i;
  }
  return -1;
}

Shader* Shader::GetDependency(const std::string& name) {
  if (m_RuntimeShader == nullptr) return nullptr;
  const std::string* shaderName = m_RuntimeShader->GetDependencyShaderName(name);
  if (shaderName == nullptr || shaderName->empty()) return nullptr;
  return FindShaderForParser(*shaderName, m_Dependencies, m_ShaderIsBaked);
}

void Shader::Parse(const std::string& text) {
  m_NeedsParsing = false;
  if (m_RuntimeShader != g_DefaultRuntimeShader) {
    delete m_RuntimeShader;
    m_RuntimeShader = nullptr;
  }
  ShaderAssetLookup lookup(m_Dependencies, m_ShaderIsBaked);
  std::unique_ptr<ShaderKit::ParserShader> parsed;
  ShaderErrors errors;
  m_RuntimeShader = ShaderKit::ParseAndBuildShader(text.data(), text.size(), lookup, parsed, errors,
                                                   GetGfxDevice().GetRenderer());
  ClearShadowPasses();
  m_ShaderName = ShaderKit::CurrentShaderName();

  if (!GetDeviceCaps().hasFixedFunction && m_RuntimeShader != nullptr && g_DefaultRuntimeShader != nullptr) {
    ShaderKit::SubShader* active = m_RuntimeShader->GetActiveSubShader();
    ShaderKit::SubShader* defaultActive = g_DefaultRuntimeShader->GetActiveSubShader();
    if (active != nullptr && active->needsDefaultPass && defaultActive != nullptr &&
        defaultActive->GetPassCount() > 0) {
      PrintfConsole("WARNING: Shader ");
      PrintfConsole("Unsupported: '%s' - Inserting default pass.\n", m_ShaderName.c_str());
      active->InsertPassAtFront(defaultActive->GetPass(0));
    }
  }
  if (m_RuntimeShader == nullptr) {
    PrintfConsole("WARNING: Shader ");
    PrintfConsole("Unsupported: '%s' - Setting to default shader.\n", m_ShaderName.c_str());
    m_RuntimeShader = g_DefaultRuntimeShader;
  } else if (m_RuntimeShader->GetSubShaderCount() == 0) {
    PrintfConsole("ERROR: Shader ");
    PrintfConsole("%s - Has No SubShaders - Setting to default shader.\n", m_ShaderName.c_str());
    std::string message = FormatString("No valid subshaders in '%s'.shader", m_ShaderName.c_str());
    if (message.size() > kMaxErrorMessageLength) message.resize(kMaxErrorMessageLength);
    ErrorStringObject(message, this);
    delete m_RuntimeShader;
    m_RuntimeShader = g_DefaultRuntimeShader;
  }
}

void Shader::PostLoad() {
  if (m_RuntimeShader == nullptr) {
    ClearShadowPasses();
    return;
  }
  m_RuntimeShader->ChooseActiveSubShader();
  m_ShadowCasterPass = FindPassWithLightMode(ShaderKit::kLightModeShadowCaster);
  m_ShadowCollectorPass = FindPassWithLightMode(ShaderKit::kLightModeShadowCollector);
}

void Shader::ClearShadowPasses() {
  m_ShadowCasterPass = nullptr;
  m_ShadowCollectorPass = nullptr;
}

void Shader::ReplaceWithDefault() {
  if (m_RuntimeShader != g_DefaultRuntimeShader) delete m_RuntimeShader;
  m_RuntimeShader = g_DefaultRuntimeShader;
  ClearShadowPasses();
}

Pass* Shader::FindPassWithLightMode(int lightMode) const {
  static const int lightModeTag = ShaderKit::TagNameToID("LIGHTMODE");
  // Tag values are interned without regard to letter case, so equal ids mean equal names.
  const int wanted = ShaderKit::TagNameToID(ShaderKit::GetLightModeName(lightMode));
  for (int s = 0; s < m_RuntimeShader->GetSubShaderCount(); ++s) {
    for (Pass* pass : m_RuntimeShader->GetSubShader(s).passes) {
      const auto found = pass->GetTags().find(lightModeTag);
      if (found != pass->GetTags().end() && found->second == wanted) return pass;
    }
  }
  return nullptr;
}

Shader* Shader::FindShaderForParser(const std::string& name, std::vector<PPtr<Shader>>& dependencies,
                                    bool baked) {
  // Parsing another shader overwrites the name of the one being parsed.
  const std::string parsingName = ShaderKit::CurrentShaderName();
  const auto parseIfUnloaded = [&](Shader& shader) {
    if (!shader.m_NeedsParsing) return;
    shader.Parse(shader.m_Script);
    shader.PostLoad();
    ShaderKit::CurrentShaderName() = parsingName;
  };

  Shader* result = nullptr;
  if (baked) {
    // Indexed: a parse below may add to the list.
    for (size_t i = 0; i < dependencies.size() && result == nullptr; ++i) {
      Shader* candidate = dependencies[i];
      if (candidate == nullptr) continue;
      parseIfUnloaded(*candidate);
      if (IsNamed(*candidate, name)) result = candidate;
    }
  } else if (ScriptMapper* mapper = GetScriptMapper()) {
    result = mapper->FindShader(name);
  }
  if (result != nullptr) {
    const int resultID = result->GetInstanceID();
    parseIfUnloaded(*result);
    result = PPtr<Shader>::FromInstanceID(resultID);
    if (result != nullptr && !baked &&
        std::find(dependencies.begin(), dependencies.end(), PPtr<Shader>(result)) == dependencies.end())
      dependencies.push_back(result);
  }
  ShaderKit::CurrentShaderName() = parsingName;
  return result;
}

void Shader::SetBuiltinShaderSource(BuiltinShaderSource source) {
  g_BuiltinShaderSource = source;
}

Shader* Shader::GetErrorShader() {
  if (g_ErrorShader != nullptr || g_BuiltinShaderSource == nullptr) return g_ErrorShader;
  g_ErrorShader = g_BuiltinShaderSource(kErrorShaderName);
  if (g_ErrorShader != nullptr) g_DefaultRuntimeShader = g_ErrorShader->m_RuntimeShader;
  return g_ErrorShader;
}

Shader* Shader::GetClearShader() {
  if (g_ClearShader == nullptr && g_BuiltinShaderSource != nullptr)
    g_ClearShader = g_BuiltinShaderSource(kClearShaderName);
  return g_ClearShader;
}

RuntimeShader* Shader::GetDefaultRuntimeShader() {
  return g_DefaultRuntimeShader;
}

void Shader::SetGlobalMaximumLOD(int lod) {
  if (lod == ShaderKit::GetGlobalMaximumShaderLOD()) return;
  ShaderKit::SetGlobalMaximumShaderLOD(lod);
  for (Shader* shader : LiveObjectsOf<Shader>(ClassID::Shader))
    if (shader->m_RuntimeShader != nullptr) shader->m_RuntimeShader->ChooseActiveSubShader();
}

int Shader::GetGlobalMaximumLOD() {
  return ShaderKit::GetGlobalMaximumShaderLOD();
}

void Shader::UnloadAllShaders(std::vector<int>& instanceIDs) {
  instanceIDs.clear();
  FindAllDerivedObjects(ClassID::Shader, &instanceIDs, false);
  for (int instanceID : instanceIDs) {
    Shader* shader = PPtr<Shader>::FromInstanceID(instanceID);
    if (shader == nullptr || shader->m_RuntimeShader == g_DefaultRuntimeShader) continue;
    delete shader->m_RuntimeShader;
    shader->m_RuntimeShader = nullptr;
    shader->ClearShadowPasses();
    shader->m_NeedsParsing = true;
  }
  ClearCachedPassesOfAllMaterials();
}

void Shader::ReparseShaders(const std::vector<int>& instanceIDs) {
  for (int instanceID : instanceIDs) {
    // By ID each time: parsing one shader may parse (or, through scripts, destroy) others.
    Shader* shader = PPtr<Shader>::FromInstanceID(instanceID);
    if (shader == nullptr || shader == g_ErrorShader) continue;
    shader->Parse(shader->m_Script);
    shader->PostLoad();
  }
  for (Material* material : LiveObjectsOf<Material>(ClassID::Material))
    material->UpdateHashes();
}

void Shader::ReloadAllShaders() {
  std::vector<int> instanceIDs;
  UnloadAllShaders(instanceIDs);
  ReparseShaders(instanceIDs);
}

void Shader::QueueForDemotion(Shader* shader) {
  if (g_PendingDemotions == nullptr) g_PendingDemotions = new std::vector<int>;
  g_PendingDemotions->push_back(shader->GetInstanceID());
}

void Shader::ApplyPendingDemotions() {
  if (g_PendingDemotions == nullptr || g_PendingDemotions->empty()) return;
  for (int instanceID : *g_PendingDemotions) {
    Shader* shader = PPtr<Shader>::FromInstanceID(instanceID);
    if (shader != nullptr && shader->m_RuntimeShader != g_DefaultRuntimeShader) shader->ReplaceWithDefault();
  }
  g_PendingDemotions->clear();
  ClearCachedPassesOfAllMaterials();
}

void Shader::Cleanup() {
  // Shaders still alive forget the default runtime shader rather than keep a pointer to freed memory.
  for (Shader* shader : LiveObjectsOf<Shader>(ClassID::Shader)) {
    if (shader->m_RuntimeShader != g_DefaultRuntimeShader) continue;
    shader->m_RuntimeShader = nullptr;
    shader->ClearShadowPasses();
  }
  delete g_DefaultRuntimeShader;
  g_DefaultRuntimeShader = nullptr;
  // A later start looks the built-in shaders up again.
  g_ErrorShader = nullptr;
  g_ClearShader = nullptr;
  ShaderKit::CleanupShaderKitGlobals();
  g_ShaderKitStarted = false;
}

// After TextAsset's fields: the dependencies, then the baked flag. A written shader is always baked: its
// dependency list is complete.
template <class TransferFunction>
void Shader::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  TRANSFER(m_Dependencies);
  if constexpr (TransferFunction::IsWriting()) {
    bool baked = true;
    transfer.Transfer(baked, "m_ShaderIsBaked");
  } else {
    TRANSFER(m_ShaderIsBaked);
  }
  transfer.Align();
}
ORVEX_IMPLEMENT_TRANSFER(Shader)
