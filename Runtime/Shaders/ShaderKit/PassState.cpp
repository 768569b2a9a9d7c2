#include "Runtime/Shaders/ShaderKit/PassState.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Utilities/Hash.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuParamTable.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/ShaderKeywords.h"
#include "Runtime/Shaders/Parser/NumberConversion.h"
#include "Runtime/Shaders/ShaderKit/GpuParamValues.h"
#include "Runtime/Shaders/ShaderKit/Pass.h"
#include "Runtime/Shaders/ShaderKit/Program.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Runtime/Shaders/ShaderKit/ShaderAssetHooks.h"
#include "Runtime/Shaders/ShaderKit/SubProgram.h"

namespace ShaderKit {
namespace {

int (*g_GlobalFogModeSource)() = nullptr;
bool g_PassStencilEnabled = true;

int GlobalFogMode() {
  return g_GlobalFogModeSource != nullptr ? g_GlobalFogModeSource() : kFogDisabled;
}

bool IsDefaultStencilBlock(const PassState::StencilBlock& block) {
  return block[PassState::kComp] == ValueRef::Literal(8) && block[PassState::kPass] == ValueRef::Literal(0) &&
         block[PassState::kFail] == ValueRef::Literal(0) && block[PassState::kZFail] == ValueRef::Literal(0);
}

bool IsBuiltinOrLiteral(int id) {
  return id == ValueRef::kLiteral || FastPropertyName::IsBuiltinId(id);
}

// Selected sub-programs of the six program kinds.
using Selection = std::array<SubProgram*, kProgramKindCount>;

Selection SelectSubPrograms(const std::array<Program*, kProgramKindCount>& programs, KeywordMask keywords) {
  Selection selection{};
  for (int kind = 0; kind < kProgramKindCount; ++kind)
    if (programs[kind] != nullptr) selection[kind] = programs[kind]->GetMatchingSubProgram(keywords);
  return selection;
}

bool IsGLSLProgram(const SubProgram* subProgram) {
  return subProgram != nullptr && subProgram->GetGpuProgram() != nullptr &&
         subProgram->GetGpuProgram()->GetKind() == GpuProgram::kKindGLSL;
}

// The error shader's first sub-program of each kind, for a pass left without a usable GLSL pair.
Selection ErrorShaderSelection() {
  Selection selection{};
  const ShaderAssetHooks& hooks = GetShaderAssetHooks();
  Pass* errorPass = hooks.errorShaderPass != nullptr ? hooks.errorShaderPass() : nullptr;
  if (errorPass == nullptr) return selection;
  for (int kind = 0; kind < kProgramKindCount; ++kind) {
    const Program* program = errorPass->GetState().GetProgram(kind);
    if (program != nullptr && !program->GetSubPrograms().empty())
      selection[kind] = program->GetSubPrograms()[0];
  }
  return selection;
}

// Binds the selected sub-programs with their parameter values from the sheet. Threadable devices take
// program, parameter layout and values per stage (the device's stages count from 0, the kinds from 1).
void BindSubPrograms(const Selection& selection, const PropertySheet* properties) {
  GfxDevice& device = GetGfxDevice();
  auto* threadable = dynamic_cast<GfxThreadableDevice*>(&device);
  if (threadable == nullptr) {
    const SubProgram* subPrograms[kProgramKindCount] = {};
    for (int kind = 1; kind < kProgramKindCount; ++kind)
      subPrograms[kind - 1] = selection[kind];
    device.SetShadersMainThread(subPrograms, properties);
    return;
  }
  const int renderer = device.GetRenderer();
  const bool glFamily = renderer == 0 || renderer == 8 || renderer == 10 || renderer == 11;
  const int fogMode = glFamily ? std::max(device.GetFogParams().mode, 0) : 0;
  GpuProgram* programs[kProgramKindCount] = {};
  const GpuParamTable* params[kProgramKindCount] = {};
  std::vector<uint8_t> buffers[kProgramKindCount];
  const uint8_t* bufferPointers[kProgramKindCount] = {};
  for (int kind = 1; kind < kProgramKindCount; ++kind) {
    SubProgram* subProgram = selection[kind];
    if (subProgram == nullptr) continue;
    GpuParamTable* table = threadable->CreateShaderParameters(subProgram, fogMode);
    programs[kind - 1] = subProgram->GetGpuProgram();
    params[kind - 1] = table;
    if (table == nullptr) continue;
    table->Prepare();
    buffers[kind - 1].resize(static_cast<size_t>(std::max(table->GetValueBufferSize(), 0)));
    PrepareGpuParamValues(*table, properties, buffers[kind - 1].data(), nullptr);
    bufferPointers[kind - 1] = buffers[kind - 1].data();
  }
  threadable->SetShadersThreadable(nullptr, programs, params, bufferPointers);
}

}  // namespace

void SetGlobalFogModeSource(int (*source)()) {
  g_GlobalFogModeSource = source;
}

void SetPassStencilEnabled(bool enabled) {
  g_PassStencilEnabled = enabled;
}

bool PassStencilEnabled() {
  return g_PassStencilEnabled;
}

float ResolveValue(const ValueRef& value, const PropertySheet* properties) {
  if (value.IsLiteral()) return value.value;
  int status = kNotFound;
  return *PropertySheet::LookupWithGlobalFallbackA(properties, value.propertyID, status);
}

void ResolveColor(const ColorRef& color, const PropertySheet* properties, float out[4]) {
  if (color.colorPropertyID != ValueRef::kLiteral) {
    int status = kNotFound;
    std::memcpy(out, PropertySheet::LookupWithGlobalFallbackB(properties, color.colorPropertyID, status),
                4 * sizeof(float));
    return;
  }
  for (int i = 0; i < 4; ++i)
    out[i] = ResolveValue(color.components[i], properties);
}

uint32_t HashPropertyValues(const std::vector<int>& ids, const PropertySheet* properties) {
  if (ids.empty()) return 0;
  std::vector<uint32_t> words(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    int status = kNotFound;
    std::memcpy(&words[i], PropertySheet::LookupWithGlobalFallbackA(properties, ids[i], status),
                sizeof(uint32_t));
  }
  return MurmurHash2(words.data(), words.size() * sizeof(uint32_t), kValueHashSeed);
}

// ---- PassState ----

PassState::PassState()
    : color(ColorRef::Literal(0, 0, 0, 1)),
      diffuse(ColorRef::Literal(0, 0, 0, 1)),
      ambient(ColorRef::Literal(0, 0, 0, 1)),
      specular(ColorRef::Literal(0, 0, 0, 1)),
      emission(ColorRef::Literal(0, 0, 0, 1)),
      fogEnd(ValueRef::Literal(1)),
      fogDensity(ValueRef::Literal(1)),
      fogColor(ColorRef::Literal(0, 0, 0, 0)),
      stencilReadMask(ValueRef::Literal(255)),
      stencilWriteMask(ValueRef::Literal(255)) {
  for (StencilBlock* block : {&stencilOps, &stencilOpsFront, &stencilOpsBack})
    *block = {ValueRef::Literal(8), ValueRef::Literal(0), ValueRef::Literal(0), ValueRef::Literal(0)};
}

PassState::~PassState() {
  ReleasePrograms();
}

void PassState::ReleasePrograms() {
  for (Program*& program : programs) {
    if (program != nullptr) program->Release();
    program = nullptr;
  }
}

uint32_t PassState::SetProgram(int kind, Program* program) {
  if (program == nullptr) return 0;
  if (!program->IsSupported()) {
    unsupported = true;
    return 0;
  }
  program->Retain();
  if (programs[kind] != nullptr) programs[kind]->Release();
  programs[kind] = program;
  return program->GetSourceChannels();
}

BlendStateDesc PassState::BuildBlendDesc(const PropertySheet* properties) const {
  BlendStateDesc desc;
  auto clamped = [&](const ValueRef& v, int high) {
    return TruncateAndClamp(ResolveValue(v, properties), 0, high);
  };
  desc.srcBlend = clamped(blendSrc, 10);
  desc.dstBlend = clamped(blendDst, 10);
  desc.srcBlendAlpha = clamped(blendSrcAlpha, 10);
  desc.dstBlendAlpha = clamped(blendDstAlpha, 10);
  desc.blendOp = clamped(blendOp, 20);
  desc.blendOpAlpha = clamped(blendOpAlpha, 20);
  desc.renderTargetWriteMask = clamped(colorMask, 15);
  desc.alphaTest = clamped(alphaTestFunc, 8);
  desc.alphaToMask = ResolveValue(alphaToMask, properties) != 0.0f ? 1 : 0;
  return desc;
}

DepthStateDesc PassState::BuildDepthDesc(const PropertySheet* properties) const {
  DepthStateDesc desc;
  desc.depthWrite = ResolveValue(zWrite, properties) != 0.0f;
  desc.depthFunc = TruncateAndClamp(ResolveValue(zTest, properties), 0, 8);
  return desc;
}

RasterStateDesc PassState::BuildRasterDesc(const PropertySheet* properties) const {
  RasterStateDesc desc;
  desc.cullMode = TruncateAndClamp(ResolveValue(cull, properties), 0, 2);
  desc.depthBias = TruncateToInt(ResolveValue(offsetUnits, properties));
  desc.slopeScaledDepthBias = ResolveValue(offsetFactor, properties);
  return desc;
}

StencilStateDesc PassState::BuildStencilDesc(const PropertySheet* properties, int cullMode) const {
  StencilStateDesc desc;
  const StencilBlock* front = &stencilOpsFront;
  const StencilBlock* back = &stencilOpsBack;
  // The group for both faces takes the place of the face that culling leaves drawn.
  if (!IsDefaultStencilBlock(stencilOps)) {
    if (cullMode == kCullFront) {
      back = &stencilOps;
    } else if (cullMode == kCullBack) {
      front = &stencilOps;
    } else {
      front = back = &stencilOps;
    }
  }
  auto fill = [&](const StencilBlock& block, int32_t& comp, int32_t& pass, int32_t& fail, int32_t& zFail) {
    comp = TruncateAndClamp(ResolveValue(block[kComp], properties), 0, 8);
    pass = TruncateAndClamp(ResolveValue(block[kPass], properties), 0, 7);
    fail = TruncateAndClamp(ResolveValue(block[kFail], properties), 0, 7);
    zFail = TruncateAndClamp(ResolveValue(block[kZFail], properties), 0, 7);
    desc.stencilEnable = 1;
  };
  if (!IsDefaultStencilBlock(*front))
    fill(*front, desc.stencilFuncFront, desc.stencilPassOpFront, desc.stencilFailOpFront,
         desc.stencilZFailOpFront);
  if (!IsDefaultStencilBlock(*back))
    fill(*back, desc.stencilFuncBack, desc.stencilPassOpBack, desc.stencilFailOpBack,
         desc.stencilZFailOpBack);
  if (desc.stencilEnable != 0) {
    desc.readMask = static_cast<uint8_t>(TruncateToInt(ResolveValue(stencilReadMask, properties)));
    desc.writeMask = static_cast<uint8_t>(TruncateToInt(ResolveValue(stencilWriteMask, properties)));
  }
  return desc;
}

bool PassState::GetStateObjects(int key, const PropertySheet* properties) {
  for (const StateObjectsEntry& entry : m_StateObjects)
    if (entry.key == key) return true;
  GfxDevice& device = GetGfxDevice();
  StateObjectsEntry entry;
  entry.key = key;
  entry.blend = device.CreateBlendState(BuildBlendDesc(properties));
  entry.depth = device.CreateDepthState(BuildDepthDesc(properties));
  const RasterStateDesc raster = BuildRasterDesc(properties);
  entry.raster = device.CreateRasterState(raster);
  entry.stencil = device.CreateStencilState(BuildStencilDesc(properties, raster.cullMode));
  m_StateObjects.push_back(entry);
  return false;
}

void PassState::CollectUsedProperties(const PropertySheet& shaderProperties, std::vector<int>& shaderList) {
  m_UsedProperties.clear();
  m_DependsOnGlobals = false;
  const ValueRef* values[] = {&alphaTestFunc,
                              &blendSrc,
                              &blendDst,
                              &blendSrcAlpha,
                              &blendDstAlpha,
                              &colorMask,
                              &alphaToMask,
                              &blendOp,
                              &blendOpAlpha,
                              &zWrite,
                              &zTest,
                              &cull,
                              &offsetUnits,
                              &offsetFactor,
                              &stencilReadMask,
                              &stencilWriteMask,
                              &stencilOps[0],
                              &stencilOps[1],
                              &stencilOps[2],
                              &stencilOps[3],
                              &stencilOpsFront[0],
                              &stencilOpsFront[1],
                              &stencilOpsFront[2],
                              &stencilOpsFront[3],
                              &stencilOpsBack[0],
                              &stencilOpsBack[1],
                              &stencilOpsBack[2],
                              &stencilOpsBack[3]};
  for (const ValueRef* value : values) {
    const int id = value->propertyID;
    if (IsBuiltinOrLiteral(id)) continue;
    if (std::find(m_UsedProperties.begin(), m_UsedProperties.end(), id) == m_UsedProperties.end())
      m_UsedProperties.push_back(id);
    if (shaderProperties.FindFloat(id) == nullptr) m_DependsOnGlobals = true;
  }
  for (int id : m_UsedProperties)
    if (std::find(shaderList.begin(), shaderList.end(), id) == shaderList.end()) shaderList.push_back(id);
}

bool PassState::IsBlendSupported() const {
  if (unsupported || m_StateObjects.empty()) return false;
  const BlendStateDesc& blend = m_StateObjects.front().blend->desc;
  const DeviceCaps& caps = GetDeviceCaps();
  const bool squareFactors = blend.dstBlend == kBlendDstColor || blend.dstBlend == kBlendOneMinusDstColor ||
                             blend.srcBlend == kBlendSrcColor || blend.srcBlend == kBlendOneMinusSrcColor;
  if (squareFactors && !caps.hasBlendSquare) return false;
  const bool separateAlpha = blend.srcBlendAlpha != blend.srcBlend || blend.dstBlendAlpha != blend.dstBlend ||
                             blend.blendOpAlpha != blend.blendOp;
  if (separateAlpha && !caps.hasSeparateAlphaBlend) return false;
  for (int op : {blend.blendOp, blend.blendOpAlpha}) {
    if ((op == kBlendOpSub || op == kBlendOpRevSub) && !caps.hasBlendSub) return false;
    if ((op == kBlendOpMin || op == kBlendOpMax) && !caps.hasBlendMinMax) return false;
  }
  if (blend.blendOp >= 5 && !caps.hasBlendLogicOps) return false;
  return true;
}

const VertexChannelBindings* PassState::Apply(int key, const PropertySheet* properties, Shader* shader) {
  GfxDevice& device = GetGfxDevice();
  const int mode = fogMode == -1 ? GlobalFogMode() : fogMode;
  if (mode != kFogDisabled) {
    FogSettings fog;
    fog.mode = mode;
    ResolveColor(fogColor, properties, fog.color);
    fog.start = ResolveValue(fogStart, properties);
    fog.end = ResolveValue(fogEnd, properties);
    fog.density = ResolveValue(fogDensity, properties);
    device.EnableFog(fog);
  } else {
    device.DisableFog();
  }

  Selection selection = SelectSubPrograms(programs, GetGlobalKeywordMask());
  // The OpenGL ES stages are compiled together from the vertex slot: a fragment program with no vertex
  // variant for these keywords cannot draw, so the pass draws with the error shader until demoted.
  if (selection[kProgramVertex] == nullptr && IsGLSLProgram(selection[kProgramFragment])) {
    selection = ErrorShaderSelection();
    const ShaderAssetHooks& hooks = GetShaderAssetHooks();
    if (hooks.queueForDemotion != nullptr && shader != nullptr) hooks.queueForDemotion(shader);
  }
  BindSubPrograms(selection, properties);

  device.SetFFLighting(lighting, separateSpecular, colorMaterial);
  if (lighting || selection[kProgramVertex] != nullptr) {
    float ambientValue[4], diffuseValue[4], specularValue[4], emissionValue[4];
    ResolveColor(ambient, properties, ambientValue);
    ResolveColor(diffuse, properties, diffuseValue);
    ResolveColor(specular, properties, specularValue);
    ResolveColor(emission, properties, emissionValue);
    device.SetMaterial(ambientValue, diffuseValue, specularValue, emissionValue,
                       ResolveValue(shininess, properties));
  }
  float colorValue[4];
  ResolveColor(color, properties, colorValue);
  device.SetColor(colorValue);

  if (m_DependsOnGlobals) {
    key = static_cast<int>(HashPropertyValues(m_UsedProperties, properties));
    GetStateObjects(key, properties);
  }
  if (m_StateObjects.empty()) GetStateObjects(0, properties);
  const StateObjectsEntry* entry = &m_StateObjects.front();
  for (const StateObjectsEntry& candidate : m_StateObjects) {
    if (candidate.key == key) {
      entry = &candidate;
      break;
    }
  }
  device.SetBlendState(entry->blend, ResolveValue(alphaTestRef, properties));
  device.SetDepthState(entry->depth);
  device.SetRasterState(entry->raster);
  if (PassStencilEnabled())
    device.SetStencilState(entry->stencil, TruncateToInt(ResolveValue(stencilRef, properties)));

  const SubProgram* vertex = selection[kProgramVertex];
  return vertex != nullptr ? &vertex->GetChannelBindings() : nullptr;
}

}  // namespace ShaderKit
