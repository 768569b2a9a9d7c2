#include "Runtime/Shaders/Parser/ParseTree.h"

#include <algorithm>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/ShaderKeywords.h"
#include "Runtime/Shaders/Parser/ShaderErrors.h"

namespace ShaderKit {

// ---- Channel bindings ----

void ParserChannelBindings::Init() {
  sourceOfTarget.fill(-1);
  targetMask = 0;
  sourceMask = 0;
}

void ParserChannelBindings::Bind(int source, int target, bool validate, ShaderErrors* errors) {
  if (target < 0 || target >= kTargetCount) return;
  if (validate && !IsValidChannelBinding(source, target, errors)) return;
  if (target != 0) {
    sourceOfTarget[target] = source;
    targetMask |= 1u << target;
  }
  if (source >= 0 && source < 32) sourceMask |= 1u << source;
}

void ParserChannelBindings::Merge(const ParserChannelBindings& from) {
  for (int target = 0; target < kTargetCount; ++target) {
    const int source = from.sourceOfTarget[target];
    if (source == -1) continue;
    if (target != 0) {
      sourceOfTarget[target] = source;
      targetMask |= 1u << target;
    }
    if (source >= 0 && source < 32) sourceMask |= 1u << source;
  }
}

int MeshChannelFromName(const std::string& name) {
  static const char* const kNames[] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};
  for (int channel = 0; channel < static_cast<int>(std::size(kNames)); ++channel)
    if (StrICmp(name.c_str(), kNames[channel]) == 0) return channel;
  return -1;
}

bool IsValidChannelBinding(int source, int target, ShaderErrors* errors) {
  const bool valid = target == 0 || (target >= 13 && target <= 28) || (source == 0 && target == 1) ||
                     (source == 1 && target == 3) || (source == 2 && target == 2) ||
                     (source >= 3 && source <= 5 && target >= 4 && target <= 12);
  if (!valid && errors != nullptr)
    errors->AddError(FormatString("Invalid channel binding (%d to %d)", source, target), 0, false);
  return valid;
}

// ---- Render state ----

void ParserState::SetShaderDefaults() {
  name.clear();
  zTest = ValueRef::Literal(4);
  zWrite = ValueRef::Literal(1);
  alphaTestFunc = alphaTestRef = shininess = ValueRef::Literal(0);
  cull = ValueRef::Literal(2);
  offsetFactor = offsetUnits = ValueRef::Literal(0);
  lighting = false;
  alphaToMask = ValueRef::Literal(0);
  blendSrc = blendSrcAlpha = ValueRef::Literal(1);
  blendDst = blendDstAlpha = ValueRef::Literal(0);
  blendOp = blendOpAlpha = ValueRef::Literal(0);
  colorMask = ValueRef::Literal(15);
  color = diffuse = ambient = specular = emission = ColorRef::Literal(0, 0, 0, 1);
  separateSpecular = false;
  for (auto* block : {&stencilOps, &stencilOpsFront, &stencilOpsBack})
    *block = {ValueRef::Literal(0), ValueRef::Literal(0), ValueRef::Literal(0), ValueRef::Literal(8)};
  stencilReadMask = stencilWriteMask = ValueRef::Literal(255);
  stencilRef = ValueRef::Literal(0);
  fogStart = ValueRef::Property(FastPropertyName().Init("orvex_FogStart"));
  fogEnd = ValueRef::Property(FastPropertyName().Init("orvex_FogEnd"));
  fogDensity = ValueRef::Property(FastPropertyName().Init("orvex_FogDensity"));
  fogColor = ColorRef::Literal(0, 0, 0, 0);
  fogColor.colorPropertyID = FastPropertyName().Init("orvex_FogColor");
  fogMode = -1;
  gpuProgramID = -1;
  colorMaterial = 0;
  channels.Init();
  tags.clear();
  lod = 0;
}

void ParserState::CopyStencilFrom(const ParserState& other) {
  stencilOps = other.stencilOps;
  stencilOpsFront = other.stencilOpsFront;
  stencilOpsBack = other.stencilOpsBack;
  stencilReadMask = other.stencilReadMask;
  stencilWriteMask = other.stencilWriteMask;
  stencilRef = other.stencilRef;
}

// ---- Sub-programs ----

ParserSubProgram::ParserSubProgram() {
  m_ValueParams.reserve(8);
  m_MatrixParams.reserve(4);
  m_TextureParams.reserve(4);
}

void ParserSubProgram::SetKeywords(const std::vector<std::string>& keywords) {
  ShaderKeywordSet set;
  for (const std::string& keyword : keywords)
    set.Enable(ShaderKeywords::Create(keyword.c_str()));
  m_Keywords[0] = set.words[0];
  m_Keywords[1] = set.words[1];
}

void ParserSubProgram::AddVectorParam(int dataType, int index, int componentCount, const std::string& name) {
  auto& list = m_ConstantBuffers.empty() ? m_ValueParams : m_ConstantBuffers.back().valueParams;
  list.push_back({name, dataType, index, componentCount});
}

void ParserSubProgram::AddMatrixParam(int dataType, int index, const std::string& name, int rowCount) {
  auto& list = m_ConstantBuffers.empty() ? m_MatrixParams : m_ConstantBuffers.back().matrixParams;
  list.push_back({name, dataType, index, rowCount});
}

void ParserSubProgram::AddTextureParam(int index, const std::string& name, int dimension, int samplerIndex) {
  m_TextureParams.push_back({name, index, samplerIndex, dimension});
}

void ParserSubProgram::AddBufferParam(int index, const char* name) {
  m_BufferParams.push_back({name != nullptr ? name : "", index});
}

void ParserSubProgram::AddConstantBuffer(const std::string& name, int size) {
  m_ConstantBuffers.push_back({name, {}, {}, size});
}

void ParserSubProgram::AddConstantBufferBinding(const std::string& name, int bindIndex) {
  m_ConstantBufferBindings.push_back({name, bindIndex});
}

// ---- Properties ----

ParserProperty::ParserProperty(std::string propertyName, std::string propertyDescription, int propertyType,
                               const std::vector<std::string>& attributeList)
    : name(std::move(propertyName)), description(std::move(propertyDescription)), type(propertyType) {
  attributes.reserve(attributeList.size());
  for (const std::string& attribute : attributeList) {
    if (StrICmp(attribute.c_str(), "HideInInspector") == 0)
      flags |= kHideInInspector;
    else if (StrICmp(attribute.c_str(), "PerRendererData") == 0)
      flags |= kPerRendererData;
    else
      attributes.push_back(attribute);
  }
}

void ParserShader::AddColorProperty(const std::string& propertyName, const std::string& description,
                                    const std::vector<std::string>& attributes,
                                    const std::array<float, 4>& v) {
  properties.emplace_back(propertyName, description, ParserProperty::kColor, attributes).value = v;
}

void ParserShader::AddVectorProperty(const std::string& propertyName, const std::string& description,
                                     const std::vector<std::string>& attributes,
                                     const std::array<float, 4>& v) {
  properties.emplace_back(propertyName, description, ParserProperty::kVector, attributes).value = v;
}

void ParserShader::AddFloatProperty(const std::string& propertyName, const std::string& description,
                                    const std::vector<std::string>& attributes, float v) {
  properties.emplace_back(propertyName, description, ParserProperty::kFloat, attributes).value = {v, 0, 0, 0};
}

void ParserShader::AddRangeProperty(const std::string& propertyName, const std::string& description,
                                    const std::vector<std::string>& attributes, float v, float minimum,
                                    float maximum) {
  properties.emplace_back(propertyName, description, ParserProperty::kRange, attributes).value = {v, minimum,
                                                                                                  maximum, 0};
}

void ParserShader::AddTextureProperty(const std::string& propertyName, const std::string& description,
                                      const std::vector<std::string>& attributes,
                                      const ParserTextureAttributes& texture) {
  ParserProperty& property =
      properties.emplace_back(propertyName, description, ParserProperty::kTexture, attributes);
  property.textureMatrixName = texture.matrixName;
  property.defaultTextureName = texture.defaultTextureName;
  property.textureDimension = texture.dimension;
  property.texGenMode = texture.texGenMode;
}

// ---- Scope stack ----

void ParserStateStack::PushBottom(ParserState* defaults) {
  Reset();
  m_Bottom = defaults;
}

void ParserStateStack::Push() {
  m_Owned.push_back(std::make_unique<ParserState>(Top()));
}

void ParserStateStack::Pop() {
  if (!m_Owned.empty()) m_Owned.pop_back();
}

void ParserStateStack::Reset() {
  m_Owned.clear();
  m_Bottom = nullptr;
}

}  // namespace ShaderKit
