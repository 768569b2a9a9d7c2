#include "Runtime/Shaders/Assets/Material.h"

#include <algorithm>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Parser/TagRegistry.h"
#include "Runtime/Shaders/ShaderKit/ColorConversion.h"
#include "Runtime/Shaders/ShaderKit/Pass.h"
#include "Runtime/Shaders/ShaderKit/PassState.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Runtime/Shaders/ShaderKit/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKit/SubShader.h"

using ShaderKit::PropertySheet;

namespace {

int g_DefaultMaterialID = 0;
int g_PlainInternalMaterialID = 0;

ShaderKit::KeywordMask ToKeywordMask(const ShaderKeywordSet& set) {
  return static_cast<ShaderKit::KeywordMask>(set.words[1]) << 32 | set.words[0];
}

bool ConvertsColorSpace(const PropertySheet& sheet, int name) {
  return sheet.IsColorProperty(name) && ShaderKit::IsLinearColorSpace();
}

template <class Map>
typename Map::mapped_type* FindSaved(Map& map, int name) {
  FastPropertyName key;
  key.index = name;
  const auto found = map.find(key);
  return found != map.end() ? &found->second : nullptr;
}

bool Contains(const std::vector<int>& ids, int name) {
  return std::find(ids.begin(), ids.end(), name) != ids.end();
}

}  // namespace

Material::~Material() {
  ReleaseLiveProperties();
}

void Material::AwakeFromLoad(int awakeMode) {
  NamedObject::AwakeFromLoad(awakeMode);
  UpdateKeywordMask();
  ReleaseLiveProperties();
  m_PassCacheDirty = true;
  BuildPropertySheet();
}

void Material::Reset() {
  NamedObject::Reset();
  m_CustomRenderQueue = -1;
  ReleaseLiveProperties();
  m_PassCacheDirty = true;
  m_SavedProperties = OrvexPropertySheet();
  if (m_Shader.Get() != nullptr || Shader::GetErrorShader() != nullptr) {
    UpdateKeywordMask();
    BuildPropertySheet();
  }
}

int Material::GetRuntimeMemorySize() const {
  const int own = NamedObject::GetRuntimeMemorySize();
  return m_LiveProperties != nullptr ? own + m_LiveProperties->GetMemoryUsage() : own;
}

// ---- Creation ----

Material* Material::CreateObjectFromCode() {
  auto* material =
      static_cast<Material*>(Object::Produce(ClassID::Material, 0, kMemBaseObject, kCreateObjectDefault));
  material->Reset();
  material->AwakeFromLoad(kAwakeCreatedOrCloned);
  return material;
}

Material* Material::CreateMaterial(Shader* shader, int hideFlags) {
  Material* material = CreateObjectFromCode();
  material->SetHideFlags(hideFlags);
  if (shader != nullptr) material->SetName(shader->GetName());
  material->m_Shader = shader;
  material->BuildPropertySheet();
  return material;
}

Material* Material::CreateMaterialFromSource(const std::string& text, int hideFlags) {
  auto* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader, 0, kMemShader, kCreateObjectDefault));
  shader->Reset();
  shader->SetHideFlags(hideFlags);
  shader->SetScript(text);
  shader->AwakeFromLoad(kAwakeCreatedOrCloned);
  return CreateMaterial(shader, hideFlags);
}

Material* Material::CreateMaterialCopy(const Material& source, int hideFlags) {
  Material* material = CreateObjectFromCode();
  material->SetHideFlags(hideFlags);
  material->SetName(source.GetName());
  material->m_Shader = source.m_Shader;
  material->m_SavedProperties.AddMissingFrom(source.m_SavedProperties);
  material->BuildPropertySheet();
  return material;
}

Material* Material::GetDefaultMaterial() {
  if (auto* material = PPtr<Material>::FromInstanceID(g_DefaultMaterialID).Get()) return material;
  ScriptMapper* mapper = GetScriptMapper();
  Shader* shader = mapper != nullptr ? mapper->FindShader("Diffuse") : nullptr;
  if (shader == nullptr) shader = Shader::GetErrorShader();
  Material* material = CreateMaterial(shader, kEngineInternalHideFlags);
  g_DefaultMaterialID = material->GetInstanceID();
  return material;
}

Material* Material::GetPlainInternalMaterial() {
  // Held by ID rather than by pointer, so that a destroyed one is made again instead of dangling.
  if (auto* material = PPtr<Material>::FromInstanceID(g_PlainInternalMaterialID).Get()) return material;
  Material* material = CreateObjectFromCode();
  material->SetHideFlags(kEngineInternalHideFlags);
  g_PlainInternalMaterialID = material->GetInstanceID();
  return material;
}

Material* Material::GetInstantiatedMaterial(Material* material, const Object* renderer,
                                            bool allowInEditMode) {
  if (material == nullptr) material = GetDefaultMaterial();
  const int rendererID = renderer != nullptr ? renderer->GetInstanceID() : 0;
  if (material->m_OwnerRendererID == rendererID) return material;
  if (!allowInEditMode && !IsWorldPlaying()) {
    DebugLogMessage(
        "Instantiating material due to calling renderer.material during edit mode. This will leak materials "
        "into the scene. You most likely want to use renderer.sharedMaterial instead.",
        0, "", __LINE__, kModeError, rendererID);
  }
  Material* copy = CreateObjectFromCode();
  copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
  copy->m_Shader = material->m_Shader;
  copy->m_OwnerRendererID = rendererID;
  if (material->m_LiveProperties != nullptr) {
    copy->ReleaseLiveProperties();
    copy->m_LiveProperties = new PropertySheet(*material->m_LiveProperties);
  }
  copy->m_CustomRenderQueue = material->m_CustomRenderQueue;
  copy->m_SavedProperties = material->m_SavedProperties;
  copy->m_ShaderKeywords = material->m_ShaderKeywords;
  copy->m_KeywordMask = material->m_KeywordMask;
  copy->m_ShadowCasterHash = material->m_ShadowCasterHash;
  copy->m_ShadowCollectorHash = material->m_ShadowCollectorHash;
  copy->m_StateHash = material->m_StateHash;
  return copy;
}

void Material::CopyPropertiesFromMaterial(Material& source) {
  m_SavedProperties = source.m_SavedProperties;
  ReleaseLiveProperties();
  source.EnsurePropertySheet();
  if (source.m_LiveProperties != nullptr) m_LiveProperties = new PropertySheet(*source.m_LiveProperties);
  m_PassCacheDirty = true;
  UpdateHashes();
}

// ---- Shader and queue ----

Shader* Material::GetShader() const {
  Shader* shader = m_Shader;
  return shader != nullptr ? shader : Shader::GetErrorShader();
}

void Material::SetShader(Shader* shader) {
  m_Shader = shader;
  if (shader == nullptr) return;
  BuildPropertySheet();
  ClearCachedPasses();
}

int Material::GetActualRenderQueue() const {
  if (m_CustomRenderQueue >= 0) return m_CustomRenderQueue;
  const Shader* shader = GetShader();
  const ShaderKit::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderKitShader() : nullptr;
  return runtime != nullptr ? runtime->GetQueue() : m_CustomRenderQueue;
}

int Material::GetPassCount() {
  const Shader* shader = GetShader();
  const ShaderKit::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderKitShader() : nullptr;
  const ShaderKit::SubShader* active = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
  return active != nullptr ? active->GetPassCount() : 0;
}

std::string Material::GetTag(const std::string& tagName, bool currentSubShaderOnly,
                             const std::string& defaultValue) {
  const Shader* shader = m_Shader;
  const ShaderKit::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderKitShader() : nullptr;
  if (runtime == nullptr) return defaultValue;
  const int value = runtime->GetTag(ShaderKit::TagNameToID(tagName), currentSubShaderOnly);
  return value >= 0 ? ShaderKit::TagIDToName(value) : defaultValue;
}

// ---- Properties ----

void Material::SetFloat(int name, float value) {
  EnsurePropertySheet();
  if (float* saved = FindSaved(m_SavedProperties.m_Floats, name)) *saved = value;
  if (m_LiveProperties != nullptr) m_LiveProperties->SetFloat(name, value);
  PropertyChanged(name);
}

void Material::SetColor(int name, const ColorRGBAf& color) {
  EnsurePropertySheet();
  if (ColorRGBAf* saved = FindSaved(m_SavedProperties.m_Colors, name)) *saved = color;
  if (m_LiveProperties != nullptr) {
    float value[4] = {color.r, color.g, color.b, color.a};
    if (ConvertsColorSpace(*m_LiveProperties, name))
      for (int channel = 0; channel < 3; ++channel)
        value[channel] = ShaderKit::GammaToLinearSpace(value[channel]);
    m_LiveProperties->SetVector(name, value);
  }
  PropertyChanged(name);
}

void Material::SetColorIndexed(int name, int component, float value) {
  EnsurePropertySheet();
  if (ColorRGBAf* saved = FindSaved(m_SavedProperties.m_Colors, name)) (*saved)[component] = value;
  if (m_LiveProperties != nullptr) {
    // The animation path converts whichever channel it sets, alpha included.
    if (ConvertsColorSpace(*m_LiveProperties, name)) value = ShaderKit::GammaToLinearSpace(value);
    m_LiveProperties->SetVectorComponent(name, component, value);
  }
  PropertyChanged(name);
}

void Material::SetMatrix(int name, const Matrix4x4f& matrix) {
  EnsurePropertySheet();
  if (m_LiveProperties != nullptr) m_LiveProperties->SetMatrix(name, matrix);
  PropertyChanged(name);
}

void Material::SetTexture(int name, NamedObject* texture) {
  if (OrvexTexEnv* saved = FindSaved(m_SavedProperties.m_TexEnvs, name))
    saved->m_Texture.SetInstanceID(texture != nullptr ? texture->GetInstanceID() : 0);
  const Shader* shader = m_Shader;
  if (shader == nullptr || shader->GetShaderKitShader() == nullptr) return;
  EnsurePropertySheet();
  if (m_LiveProperties == nullptr) return;
  BindLiveTexture(name, texture);
  PropertyChanged(name);
}

// Only texture objects bind; any other object counts as no texture.
void Material::BindLiveTexture(int name, NamedObject* object) {
  Texture* texture = object != nullptr && Object::IsDerivedFrom(object->GetClassID(), ClassID::Texture)
                         ? static_cast<Texture*>(object)
                         : nullptr;
  if (texture == nullptr) {
    m_LiveProperties->SetTexture(name, nullptr);
    return;
  }
  ShaderKit::BoundTexture bound;
  texture->DescribeForShaders(bound);
  m_LiveProperties->SetTexture(name, &bound);
}

void Material::SetTextureOffset(int name, const Vector2f& offset) {
  SetTextureScaleOffsetIndexed(name, 2, offset.x);
  SetTextureScaleOffsetIndexed(name, 3, offset.y);
}

void Material::SetTextureScale(int name, const Vector2f& scale) {
  SetTextureScaleOffsetIndexed(name, 0, scale.x);
  SetTextureScaleOffsetIndexed(name, 1, scale.y);
}

void Material::SetTextureScaleOffsetIndexed(int name, int component, float value) {
  EnsurePropertySheet();
  if (OrvexTexEnv* saved = FindSaved(m_SavedProperties.m_TexEnvs, name))
    (component < 2 ? saved->m_Scale : saved->m_Offset)[component % 2] = value;
  if (m_LiveProperties != nullptr) m_LiveProperties->SetTextureScaleOffsetComponent(name, component, value);
  PropertyChanged(name);
}

float Material::GetFloat(int name) {
  EnsurePropertySheet();
  const float* value = m_LiveProperties != nullptr ? m_LiveProperties->FindFloat(name) : nullptr;
  return value != nullptr ? *value : 0.0f;
}

ColorRGBAf Material::GetColor(int name) {
  EnsurePropertySheet();
  const float* value = m_LiveProperties != nullptr ? m_LiveProperties->FindVector(name) : nullptr;
  if (value == nullptr) return {0, 0, 0, 0};
  ColorRGBAf color(value[0], value[1], value[2], value[3]);
  if (ConvertsColorSpace(*m_LiveProperties, name))
    for (int channel = 0; channel < 3; ++channel)
      color[channel] = ShaderKit::LinearToGammaSpace(color[channel]);
  return color;
}

NamedObject* Material::GetTexture(int name) {
  EnsurePropertySheet();
  const OrvexTexEnv* saved = FindSaved(m_SavedProperties.m_TexEnvs, name);
  return saved != nullptr ? saved->m_Texture.Get() : nullptr;
}

Vector2f Material::GetTextureOffset(int name) {
  EnsurePropertySheet();
  if (const ShaderKit::TexEnv* texEnv =
          m_LiveProperties != nullptr ? m_LiveProperties->FindTexEnv(name) : nullptr)
    return {texEnv->GetScaleOffset()[2], texEnv->GetScaleOffset()[3]};
  const OrvexTexEnv* saved = FindSaved(m_SavedProperties.m_TexEnvs, name);
  return saved != nullptr ? saved->m_Offset : Vector2f(0, 0);
}

bool Material::HasProperty(int name) {
  EnsurePropertySheet();
  return m_LiveProperties != nullptr && m_LiveProperties->HasProperty(name);
}

void Material::PropertyChanged(int name) {
  m_PassCacheDirty = true;
  UpdateHashesOnPropertyChange(name);
}

// ---- Keywords ----

void Material::SetShaderKeywords(const std::vector<std::string>& keywords) {
  m_ShaderKeywords = keywords;
  UpdateKeywordMask();
  UpdateHashes();
}

void Material::EnableKeyword(const std::string& name) {
  if (std::find(m_ShaderKeywords.begin(), m_ShaderKeywords.end(), name) != m_ShaderKeywords.end()) return;
  m_ShaderKeywords.push_back(name);
  UpdateKeywordMask();
  UpdateHashes();
}

void Material::DisableKeyword(const std::string& name) {
  const auto found = std::find(m_ShaderKeywords.begin(), m_ShaderKeywords.end(), name);
  if (found == m_ShaderKeywords.end()) return;
  m_ShaderKeywords.erase(found);
  UpdateKeywordMask();
  UpdateHashes();
}

void Material::UpdateKeywordMask() {
  m_KeywordMask = ShaderKeywordSet();
  for (const std::string& keyword : m_ShaderKeywords)
    m_KeywordMask.Enable(ShaderKeywords::Create(keyword.c_str()));
}

// ---- Passes ----

template <class Operation>
const VertexChannelBindings* Material::WithMaterialKeywords(Operation operation) {
  ShaderKeywordSet& global = GetGlobalShaderKeywords();
  const ShaderKeywordSet saved = global;
  global.words[0] |= m_KeywordMask.words[0];
  global.words[1] |= m_KeywordMask.words[1];
  const VertexChannelBindings* result = nullptr;
  try {
    result = operation();
  } catch (...) {
    global = saved;
    throw;
  }
  global = saved;
  return result;
}

const VertexChannelBindings* Material::SetPass(int passIndex, int subShaderIndex) {
  return WithMaterialKeywords([&] { return ApplyOwnPass(passIndex, subShaderIndex); });
}

const VertexChannelBindings* Material::ApplyOwnPass(int passIndex, int subShaderIndex) {
  Shader* shader = GetShader();
  EnsurePropertySheet();
  if (m_PassCacheDirty) ClearCachedPasses();
  ShaderKit::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderKitShader() : nullptr;
  // A shader in the middle of its own parse, or without an error shader to stand in, has nothing to apply.
  if (runtime == nullptr) return nullptr;
  return runtime->GetSubShader(subShaderIndex)
      .GetPass(passIndex)
      ->ApplyPass(static_cast<int>(m_StateHash), m_LiveProperties, shader);
}

const VertexChannelBindings* Material::SetPassWithShader(int passIndex, Shader* shader, int subShaderIndex) {
  if (shader == GetShader()) return SetPass(passIndex, subShaderIndex);
  return WithMaterialKeywords([&]() -> const VertexChannelBindings* {
    ShaderKit::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderKitShader() : nullptr;
    if (runtime == nullptr) return nullptr;
    return runtime->GetSubShader(subShaderIndex)
        .GetPass(passIndex)
        ->ApplyPass(static_cast<int>(m_StateHash), m_LiveProperties, shader);
  });
}

const VertexChannelBindings* Material::ApplyShadowPass(ShadowPassKind kind, Shader* shader,
                                                       int subShaderIndex) {
  return WithMaterialKeywords([&]() -> const VertexChannelBindings* {
    if (shader == nullptr || shader->GetShaderKitShader() == nullptr) return nullptr;
    EnsurePropertySheet();
    ShaderKit::Pass* pass = kind == kShadowCaster
                                ? shader->GetShadowCasterPassForSubShader(subShaderIndex)
                                : shader->GetShadowCollectorPassForSubShader(subShaderIndex);
    return pass != nullptr ? pass->ApplyPass(static_cast<int>(m_StateHash), m_LiveProperties, shader)
                           : nullptr;
  });
}

const VertexChannelBindings* Material::SetShadowCasterPass(int subShaderIndex) {
  return ApplyShadowPass(kShadowCaster, GetShader(), subShaderIndex);
}

const VertexChannelBindings* Material::SetShadowCasterPassWithShader(Shader* shader, int subShaderIndex) {
  return ApplyShadowPass(kShadowCaster, shader, subShaderIndex);
}

const VertexChannelBindings* Material::SetShadowCollectorPass(int subShaderIndex) {
  return ApplyShadowPass(kShadowCollector, GetShader(), subShaderIndex);
}

const VertexChannelBindings* Material::SetShadowCollectorPassWithShader(Shader* shader, int subShaderIndex) {
  return ApplyShadowPass(kShadowCollector, shader, subShaderIndex);
}

// ---- The live sheet and the hashes ----

void Material::ReleaseLiveProperties() {
  if (m_LiveProperties == nullptr) return;
  m_LiveProperties->Release();
  m_LiveProperties = nullptr;
}

void Material::ReleasePropertySheet() {
  ReleaseLiveProperties();
  m_PassCacheDirty = true;
}

void Material::EnsurePropertySheet() {
  if (m_LiveProperties == nullptr) BuildPropertySheet();
}

void Material::BuildPropertySheet() {
  ReleaseLiveProperties();
  const Shader* shader = GetShader();
  const ShaderKit::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderKitShader() : nullptr;
  if (runtime == nullptr) return;
  m_LiveProperties = runtime->MakeProperties();
  if (const PropertySheet* defaults = runtime->GetDefaultProperties())
    m_SavedProperties.AddNewShaderKitProps(*defaults);
  m_SavedProperties.AssignDefinedPropertiesTo(*m_LiveProperties);
  for (const auto& [name, saved] : m_SavedProperties.m_TexEnvs)
    if (NamedObject* texture = saved.m_Texture.Get();
        texture != nullptr && m_LiveProperties->FindTexEnv(name.index))
      BindLiveTexture(name.index, texture);
  UpdateHashes();
}

void Material::UpdateHashes() {
  m_ShadowCasterHash = m_ShadowCollectorHash = m_StateHash = 0;
  const Shader* shader = m_Shader;
  ShaderKit::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderKitShader() : nullptr;
  if (runtime == nullptr || m_LiveProperties == nullptr) return;
  const ShaderKit::KeywordMask keywords = ToKeywordMask(m_KeywordMask);
  if (const ShaderKit::Pass* caster = shader->GetShadowCasterPass())
    m_ShadowCasterHash = caster->ComputeValueHash(keywords, m_LiveProperties);
  if (const ShaderKit::Pass* collector = shader->GetShadowCollectorPass())
    m_ShadowCollectorHash = collector->ComputeValueHash(keywords, m_LiveProperties);
  m_StateHash = ShaderKit::HashPropertyValues(runtime->GetStateProperties(), m_LiveProperties);
  runtime->PrepareStates(static_cast<int>(m_StateHash), m_LiveProperties);
}

void Material::UpdateHashesOnPropertyChange(int name) {
  const Shader* shader = m_Shader;
  ShaderKit::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderKitShader() : nullptr;
  if (runtime == nullptr || m_LiveProperties == nullptr) return;
  const ShaderKit::KeywordMask keywords = ToKeywordMask(m_KeywordMask);
  ShaderKit::Pass* caster = shader->GetShadowCasterPass();
  if (caster != nullptr && Contains(caster->GetReadProperties(), name))
    m_ShadowCasterHash = caster->ComputeValueHash(keywords, m_LiveProperties);
  ShaderKit::Pass* collector = shader->GetShadowCollectorPass();
  if (collector != nullptr && Contains(collector->GetReadProperties(), name))
    m_ShadowCollectorHash = collector->ComputeValueHash(keywords, m_LiveProperties);
  if (Contains(runtime->GetStateProperties(), name)) {
    m_StateHash = ShaderKit::HashPropertyValues(runtime->GetStateProperties(), m_LiveProperties);
    runtime->PrepareStates(static_cast<int>(m_StateHash), m_LiveProperties);
  }
}

// ---- Files ----

// Written without a live sheet, a material first takes every property its shader declares, so the file
// holds them all.
template <class TransferFunction>
void Material::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.SetVersion(kSerializedVersion);
  if constexpr (TransferFunction::IsWriting()) {
    const Shader* shader = m_Shader;
    const ShaderKit::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderKitShader() : nullptr;
    if (m_LiveProperties == nullptr && runtime != nullptr && runtime->GetDefaultProperties() != nullptr)
      m_SavedProperties.AddNewShaderKitProps(*runtime->GetDefaultProperties());
  }
  TRANSFER(m_Shader);
  TRANSFER(m_ShaderKeywords);
  TRANSFER(m_CustomRenderQueue);
  TRANSFER(m_SavedProperties);
}
ORVEX_IMPLEMENT_TRANSFER(Material)
