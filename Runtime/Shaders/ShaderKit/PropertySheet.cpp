#include "Runtime/Shaders/ShaderKit/PropertySheet.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"

namespace ShaderKit {

namespace {

constexpr float kZeros[16] = {};
constexpr int kIdentityFloatCount = 16 * 16;

// Sixteen identity matrices, the default of every matrix lookup.
const float* Identities() {
  static const std::array<float, kIdentityFloatCount> kIdentities = [] {
    std::array<float, kIdentityFloatCount> values{};
    for (int matrix = 0; matrix < 16; ++matrix)
      for (int i = 0; i < 4; ++i)
        values[matrix * 16 + i * 5] = 1.0f;
    return values;
  }();
  return kIdentities.data();
}

bool IsBuiltinOfKind(int id, uint32_t kind, int count) {
  return FastPropertyName::IsKind(id, kind) && FastPropertyName::NumberOf(id) < count;
}

const TexEnv& DefaultTexEnv(int dimension) {
  static const std::array<TexEnv, 6> kDefaults = [] {
    std::array<TexEnv, 6> defaults;
    for (int d = 0; d < 6; ++d) {
      defaults[d].SetTexture(0, d);
      defaults[d].SetDeclaredDimension(d);  // binds the default texture of its dimension
    }
    return defaults;
  }();
  return kDefaults[dimension >= 0 && dimension < 6 ? dimension : 2];
}

// Records where a lookup found its value and passes the value on.
template <class T>
T&& Answer(int& status, int where, T&& value) {
  status = where;
  return std::forward<T>(value);
}

const BuiltinShaderParamValues& Builtins() {
  return GetGfxDevice().GetBuiltinParamValues();
}

// The texture a declaration's default name ("white", "bump") stands for: the global sheet's texture of that
// name, or the device's built-in texture; 0 binds the default texture of the dimension at draw time.
uint32_t DefaultTextureID(int nameId) {
  if (nameId == FastPropertyName::kNotInitialized) return 0;
  if (FastPropertyName::IsBuiltinId(nameId))
    return IsBuiltinOfKind(nameId, FastPropertyName::kBuiltinTexEnv, kShaderTexEnvCount)
               ? Builtins().GetTexEnvParam(FastPropertyName::NumberOf(nameId)).GetTextureID()
               : 0;
  const TexEnv* texEnv = GetGlobalPropertySheet().FindTexEnv(nameId);
  return texEnv != nullptr ? texEnv->GetTextureID() : 0;
}

// One matrix for a texture slot's binding; fewer than 16 floats read as the identity.
const float* LookupOneMatrix(const PropertySheet* sheet, int nameId) {
  int count = 0;
  int status = kNotFound;
  const float* values = PropertySheet::LookupFloatArrayWithGlobalFallback(sheet, nameId, count, status);
  return count >= 16 ? values : Identities();
}

// Slots with a matrix property can only come from sheets, so the lookup is in place before any binding
// needs it.
[[maybe_unused]] const bool g_MatrixPropertyLookupInstalled = [] {
  InstallMatrixPropertyLookup(&LookupOneMatrix);
  return true;
}();

}  // namespace

void PropertySheet::AddTexture(int nameId, const ParserProperty& declaration) {
  TexEnv& texEnv = GetOrCreateTexEnv(nameId);
  texEnv.SetTexture(0, declaration.textureDimension);
  texEnv.SetDeclaredDimension(declaration.textureDimension);
  texEnv.SetTexGen(declaration.texGenMode);
  if (!declaration.defaultTextureName.empty())
    texEnv.SetDefaultTextureNameID(FastPropertyName(declaration.defaultTextureName.c_str()).index);
  if (!declaration.textureMatrixName.empty())
    texEnv.SetMatrixProperty(FastPropertyName(declaration.textureMatrixName.c_str()).index);
}

PropertySheet::PropertySheet(const PropertySheet& other)
    : m_FloatValues(other.m_FloatValues),
      m_VectorValues(other.m_VectorValues),
      m_MatrixRanges(other.m_MatrixRanges),
      m_MatrixStorage(other.m_MatrixStorage),
      m_TexEnvs(other.m_TexEnvs),
      m_ColorProperties(other.m_ColorProperties) {
  AdoptTexEnvs(other);
}

PropertySheet& PropertySheet::operator=(const PropertySheet& other) {
  if (this == &other) return *this;
  m_FloatValues = other.m_FloatValues;
  m_VectorValues = other.m_VectorValues;
  m_MatrixRanges = other.m_MatrixRanges;
  m_MatrixStorage = other.m_MatrixStorage;
  m_TexEnvs = other.m_TexEnvs;
  m_ColorProperties = other.m_ColorProperties;
  m_TextureCompanions.clear();
  AdoptTexEnvs(other);
  return *this;
}

// The copied vectors hold the companion values already; only the links are this sheet's own.
void PropertySheet::AdoptTexEnvs(const PropertySheet& source) {
  for (auto& [id, texEnv] : m_TexEnvs)
    texEnv.SetOwner(this);
  for (const auto& [id, companions] : source.m_TextureCompanions)
    m_TexEnvs[id].SetScaleOffsetValue(BindTextureCompanions(id).scaleOffset);
}

TexEnv& PropertySheet::GetOrCreateTexEnv(int nameId) {
  auto [entry, inserted] = m_TexEnvs.try_emplace(nameId);
  if (inserted) entry->second.SetOwner(this);
  return entry->second;
}

// Companions are made when a texture or a placement is first set, so that shader defaults and saved
// materials list only declared properties.
PropertySheet::TextureCompanions& PropertySheet::BindTextureCompanions(int nameId) {
  const auto found = m_TextureCompanions.find(nameId);
  if (found != m_TextureCompanions.end()) return found->second;
  const std::string name = FastPropertyName::GetName(nameId);
  TextureCompanions companions{BindCompanion(name + "_ST", {1, 1, 0, 0}),
                               BindCompanion(name + "_TexelSize", {1, 1, 1, 1})};
  return m_TextureCompanions.emplace(nameId, companions).first->second;
}

float* PropertySheet::BindCompanion(const std::string& name, const std::array<float, 4>& initial) {
  const int id = FastPropertyName(name.c_str()).index;
  if (IsBuiltinOfKind(id, FastPropertyName::kBuiltinVector, kShaderVecCount))
    return &GetGfxDevice().GetBuiltinParamValues().GetWritableVectorParam(FastPropertyName::NumberOf(id)).x;
  // Map nodes never move, so the address stays valid while properties are added.
  return m_VectorValues.try_emplace(id, initial).first->second.data();
}

TexEnv& PropertySheet::SetTexture(int nameId, const BoundTexture* texture) {
  TexEnv& texEnv = GetOrCreateTexEnv(nameId);
  const TextureCompanions& companions = BindTextureCompanions(nameId);
  texEnv.SetTexture(texture, companions.scaleOffset, DefaultTextureID(texEnv.GetDefaultTextureNameID()));
  static const BoundTexture kNoTexture;
  std::copy_n((texture != nullptr ? texture : &kNoTexture)->texelSize, 4, companions.texelSize);
  const int declared = texEnv.GetDeclaredDimension();
  if (texture != nullptr && declared != TexEnv::kAnyDimension && declared != texture->dimension) {
    ErrorString(std::string("Error assigning ") + TextureDimensionName(texture->dimension) + " texture to " +
                TextureDimensionName(declared) + " texture property '" + FastPropertyName::GetName(nameId) +
                "': Dimensions must match");
  }
  return texEnv;
}

TexEnv& PropertySheet::SetTextureWithScaleOffset(int nameId, const BoundTexture* texture, float scaleX,
                                                 float scaleY, float offsetX, float offsetY) {
  TexEnv& texEnv = SetTexture(nameId, texture);
  texEnv.SetOffset(offsetX, offsetY);
  texEnv.SetScale(scaleX, scaleY);
  return texEnv;
}

TexEnv& PropertySheet::SetTextureByID(int nameId, uint32_t textureID, int width, int height, float texelWidth,
                                      float texelHeight, float uvScaleX, float uvScaleY) {
  if (textureID == 0) return SetTexture(nameId, nullptr);
  TexEnv& texEnv = GetOrCreateTexEnv(nameId);
  const TextureCompanions& companions = BindTextureCompanions(nameId);
  texEnv.SetTexture(textureID, static_cast<int>(TextureDimension::Dim2D));
  const float texelSize[4] = {texelWidth, texelHeight, static_cast<float>(width), static_cast<float>(height)};
  std::copy_n(texelSize, 4, companions.texelSize);
  texEnv.SetScaleOffsetValue(companions.scaleOffset);
  texEnv.SetUVScale(uvScaleX, uvScaleY);
  return texEnv;
}

void PropertySheet::SetTextureScaleOffsetComponent(int nameId, int component, float value) {
  TexEnv& texEnv = GetOrCreateTexEnv(nameId);
  texEnv.SetScaleOffsetValue(BindTextureCompanions(nameId).scaleOffset);
  texEnv.SetScaleOffsetComponent(component, value);
}

void PropertySheet::SetVector(int nameId, const float value[4]) {
  std::copy(value, value + 4, m_VectorValues[nameId].begin());
}

void PropertySheet::SetVectorComponent(int nameId, int component, float value) {
  if (component < 0 || component > 3) return;
  m_VectorValues.try_emplace(nameId, std::array<float, 4>{0, 0, 0, 0}).first->second[component] = value;
}

void PropertySheet::SetFloatArray(int nameId, const float* values, int count) {
  count = std::max(count, 0);
  auto [entry, inserted] = m_MatrixRanges.try_emplace(nameId, FloatRange{0, 0});
  FloatRange& range = entry->second;
  // The old floats of a moved property stay unused until the sheet goes.
  if (inserted || range.count < count) {
    range.first = static_cast<int>(m_MatrixStorage.size());
    m_MatrixStorage.resize(m_MatrixStorage.size() + static_cast<size_t>(count));
  }
  range.count = count;
  std::copy(values, values + count, m_MatrixStorage.begin() + range.first);
}

const float* PropertySheet::FindFloat(int nameId) const {
  const auto found = m_FloatValues.find(nameId);
  return found != m_FloatValues.end() ? &found->second : nullptr;
}

const float* PropertySheet::FindVector(int nameId) const {
  const auto found = m_VectorValues.find(nameId);
  return found != m_VectorValues.end() ? found->second.data() : nullptr;
}

const float* PropertySheet::FindFloatArray(int nameId, int& count) const {
  const auto found = m_MatrixRanges.find(nameId);
  if (found == m_MatrixRanges.end()) return nullptr;
  count = found->second.count;
  return m_MatrixStorage.data() + found->second.first;
}

const TexEnv* PropertySheet::FindTexEnv(int nameId) const {
  const auto found = m_TexEnvs.find(nameId);
  return found != m_TexEnvs.end() ? &found->second : nullptr;
}

const float* PropertySheet::GetFloat(int nameId) const {
  const float* value = FindFloat(nameId);
  return value != nullptr ? value : kZeros;
}

const float* PropertySheet::GetVector(int nameId) const {
  const float* value = FindVector(nameId);
  return value != nullptr ? value : kZeros;
}

bool PropertySheet::HasProperty(int nameId) const {
  return m_FloatValues.count(nameId) != 0 || m_VectorValues.count(nameId) != 0 ||
         m_MatrixRanges.count(nameId) != 0 || m_TexEnvs.count(nameId) != 0;
}

int PropertySheet::GetMemoryUsage() const {
  return 172 + 8 * static_cast<int>(m_FloatValues.size() + m_ColorProperties.size()) +
         20 * static_cast<int>(m_VectorValues.size()) + 12 * static_cast<int>(m_MatrixRanges.size()) +
         16 * static_cast<int>(m_TexEnvs.size()) + static_cast<int>(m_MatrixStorage.size());
}

const float* PropertySheet::LookupWithGlobalFallbackA(const PropertySheet* sheet, int nameId, int& status) {
  return LookupWithGlobalFallbackB(sheet, nameId, status, /*scalar=*/true);
}

const float* PropertySheet::LookupWithGlobalFallbackB(const PropertySheet* sheet, int nameId, int& status) {
  return LookupWithGlobalFallbackB(sheet, nameId, status, /*scalar=*/false);
}

// Floats and vectors differ only in the map searched; a float lookup of a built-in reads its first component.
const float* PropertySheet::LookupWithGlobalFallbackB(const PropertySheet* sheet, int nameId, int& status,
                                                      bool scalar) {
  if (nameId == FastPropertyName::kNotInitialized) return Answer(status, kNoProperty, kZeros);
  if (FastPropertyName::IsBuiltinId(nameId)) {
    if (!IsBuiltinOfKind(nameId, FastPropertyName::kBuiltinVector, kShaderVecCount))
      return Answer(status, kNotFound, kZeros);
    return Answer(status, kFoundBuiltin, &Builtins().GetVectorParam(FastPropertyName::NumberOf(nameId)).x);
  }
  auto find = [&](const PropertySheet& from) {
    return scalar ? from.FindFloat(nameId) : from.FindVector(nameId);
  };
  if (sheet != nullptr)
    if (const float* value = find(*sheet)) return Answer(status, kFoundInSheet, value);
  if (const float* value = find(GetGlobalPropertySheet())) return Answer(status, kFoundInGlobalSheet, value);
  return Answer(status, kNotFound, kZeros);
}

const float* PropertySheet::LookupFloatArrayWithGlobalFallback(const PropertySheet* sheet, int nameId,
                                                               int& count, int& status) {
  // The fixed default is a whole block of identity matrices, so a reader of the reported count stays inside
  // it.
  count = kIdentityFloatCount;
  if (nameId == FastPropertyName::kNotInitialized) return Answer(status, kNoProperty, Identities());
  if (FastPropertyName::IsBuiltinId(nameId)) {
    if (!IsBuiltinOfKind(nameId, FastPropertyName::kBuiltinMatrix, kShaderMatCount))
      return Answer(status, kNotFound, Identities());
    count = 16;
    return Answer(status, kFoundBuiltin,
                  Builtins().GetMatrixParam(FastPropertyName::NumberOf(nameId)).m_Data);
  }
  if (sheet != nullptr)
    if (const float* values = sheet->FindFloatArray(nameId, count))
      return Answer(status, kFoundInSheet, values);
  if (const float* values = GetGlobalPropertySheet().FindFloatArray(nameId, count))
    return Answer(status, kFoundInGlobalSheet, values);
  count = kIdentityFloatCount;
  return Answer(status, kNotFound, Identities());
}

const TexEnv& PropertySheet::LookupTexEnvWithGlobalFallback(const PropertySheet* sheet, int nameId,
                                                            int dimension, int& status) {
  // A slot answers when it has a texture of the requested dimension (any, for 5).
  auto matches = [dimension](const TexEnv& texEnv) {
    return texEnv.GetTextureID() != 0 &&
           (dimension == static_cast<int>(TextureDimension::Any) || texEnv.GetDimension() == dimension);
  };
  if (FastPropertyName::IsBuiltinId(nameId)) {
    // Text may name any built-in as a texture (`_Time`); only the texture table answers, within its range.
    if (IsBuiltinOfKind(nameId, FastPropertyName::kBuiltinTexEnv, kShaderTexEnvCount)) {
      const TexEnv& texEnv = Builtins().GetTexEnvParam(FastPropertyName::NumberOf(nameId));
      if (matches(texEnv)) return Answer(status, kFoundBuiltin, texEnv);
    }
    return Answer(status, kNotFound, DefaultTexEnv(dimension));
  }
  if (sheet != nullptr)
    if (const TexEnv* texEnv = sheet->FindTexEnv(nameId); texEnv != nullptr && matches(*texEnv))
      return Answer(status, kFoundInSheet, *texEnv);
  if (const TexEnv* texEnv = GetGlobalPropertySheet().FindTexEnv(nameId);
      texEnv != nullptr && matches(*texEnv))
    return Answer(status, kFoundInGlobalSheet, *texEnv);
  return Answer(status, nameId == FastPropertyName::kNotInitialized ? kNoProperty : kNotFound,
                DefaultTexEnv(dimension));
}

bool GetTextureDimensionAndTexGen(const PropertySheet* sheet, int nameId, int& dimension, int& texGen) {
  const TexEnv* texEnv = nullptr;
  if (FastPropertyName::IsBuiltinId(nameId)) {
    if (IsBuiltinOfKind(nameId, FastPropertyName::kBuiltinTexEnv, kShaderTexEnvCount))
      texEnv = &Builtins().GetTexEnvParam(FastPropertyName::NumberOf(nameId));
  } else {
    texEnv = sheet != nullptr ? sheet->FindTexEnv(nameId) : nullptr;
    if (texEnv == nullptr) texEnv = GetGlobalPropertySheet().FindTexEnv(nameId);
  }
  dimension = texEnv != nullptr ? texEnv->GetDimension() : -1;
  texGen = texEnv != nullptr ? texEnv->GetTexGen() : -1;
  return texEnv != nullptr;
}

bool IsTextureDimensionSupported(int dimension) {
  return dimension != static_cast<int>(TextureDimension::Dim3D) || GetDeviceCaps().supports3DTextures;
}

PropertySheet& GetGlobalPropertySheet() {
  static PropertySheet sheet;
  return sheet;
}

const TexEnv& GetStageTexEnv(int textureProperty, const PropertySheet* sheet) {
  int status = kNotFound;
  return PropertySheet::LookupTexEnvWithGlobalFallback(sheet, textureProperty,
                                                       static_cast<int>(TextureDimension::Any), status);
}

}  // namespace ShaderKit
