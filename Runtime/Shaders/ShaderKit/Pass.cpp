#include "Runtime/Shaders/ShaderKit/Pass.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Utilities/Hash.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Core/ShaderKeywords.h"
#include "Runtime/Shaders/Parser/ParseShaderSource.h"
#include "Runtime/Shaders/Parser/TagRegistry.h"
#include "Runtime/Shaders/ShaderKit/GpuParamValues.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Runtime/Shaders/ShaderKit/SubProgram.h"

namespace ShaderKit {
namespace {

GrabPassFunction g_GrabPassFunction = nullptr;

constexpr int kSourceVertex = 0, kSourceNormal = 1, kSourceColor = 2;
constexpr int kTargetPosition = 1, kTargetColor = 2, kTargetNormal = 3, kTargetAllTexCoords = 4,
              kTargetTexCoord0 = 5;

const char* const kLightModeNames[kLightModeCount] = {
    "ALWAYS",     "VERTEX",      "VERTEXLM",     "VERTEXLMRGBM", "FORWARDBASE",
    "FORWARDADD", "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR"};

void WarnUnsupported(const std::string& reason) {
  PrintfConsole("WARNING: Shader %s", reason.c_str());
}

int StageTexGen(int textureProperty, const PropertySheet* properties) {
  int status = kNotFound;
  const TexEnv& texEnv = PropertySheet::LookupTexEnvWithGlobalFallback(
      properties, textureProperty, static_cast<int>(TextureDimension::Any), status);
  return status == kNotFound || status == kNoProperty ? -1 : texEnv.GetTexGen();
}

}  // namespace

const char* GetLightModeName(int lightMode) {
  return lightMode >= 0 && lightMode < kLightModeCount ? kLightModeNames[lightMode] : "";
}

Pass::~Pass() {
  ReleaseDeviceState();
}

void Pass::Release() {
  if (--m_RefCount == 0) delete this;
}

void Pass::ReleaseDeviceState() {
  m_State.ReleasePrograms();
  if (m_TextureCombiners != nullptr) GetGfxDevice().DeleteTextureCombiners(m_TextureCombiners);
}

bool Pass::GetTagValue(const char* tag, std::string& value) const {
  const auto found = m_PassTags.find(TagNameToID(tag));
  if (found == m_PassTags.end()) return false;
  value = TagIDToName(found->second);
  return true;
}

int Pass::ComputeLightModeAndOptions() {
  int mode = m_State.lighting ? kLightModeVertex : kLightModeAlways;
  std::string value;
  if (GetTagValue("LIGHTMODE", value)) {
    mode = -1;
    for (int i = 0; i < kLightModeCount && mode < 0; ++i)
      if (StrICmp(value.c_str(), kLightModeNames[i]) == 0) mode = i;
    if (mode < 0) {
      ErrorString("Invalid lightMode: " + value);
      mode = kLightModeAlways;
    }
  }
  int options = 0;
  if (GetTagValue("REQUIREOPTIONS", value)) {
    for (char& c : value)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (value.find("SOFTVEGETATION") != std::string::npos) options |= kSoftVegetation;
  }
  m_LightModeAndOptions = options | mode << 16;
  return mode;
}

bool Pass::NeedsPerVertexData() const {
  return m_State.lighting || m_State.HasProgram(kProgramVertex) ||
         m_ChannelBindings.IsTargetBound(kTargetColor) || m_State.colorMaterial != 0;
}

bool Pass::IsSupported(const PropertySheet* properties) {
  const DeviceCaps& caps = GetDeviceCaps();
  if (m_PassType == kUsePassPlaceholder) return false;
  if (m_PassType == kGrab) return caps.hasRenderToTexture && caps.npotRT >= 1 && caps.hasGrab;
  const std::string& shaderName = CurrentShaderName();
  if (!caps.hasFixedFunction &&
      (!m_State.HasProgram(kProgramVertex) || !m_State.HasProgram(kProgramFragment))) {
    WarnUnsupported(
        FormatString("Unsupported: '%s' - Pass '%s' has no shader programs (Fixed-Function not supported)\n",
                     shaderName.c_str(), m_PassName.c_str()));
    return false;
  }
  if (!m_State.IsBlendSupported()) {
    WarnUnsupported(FormatString("Unsupported: '%s' - Pass '%s' shader state not supported\n",
                                 shaderName.c_str(), m_PassName.c_str()));
    return false;
  }
  if (m_TextureCombiners != nullptr) return true;
  m_TextureCombiners =
      GetGfxDevice().CreateTextureCombiners(static_cast<int>(m_TextureStages.size()), m_TextureStages.data(),
                                            properties, NeedsPerVertexData(), m_State.separateSpecular);
  if (m_TextureCombiners != nullptr) return true;
  WarnUnsupported(FormatString("Unsupported: '%s' - Invalid texture combiner\n", shaderName.c_str()));
  return false;
}

void Pass::SetupFixedFunctionChannels(const PropertySheet* properties) {
  m_ChannelBindings.Bind(kSourceVertex, kTargetPosition);
  if (m_State.lighting) m_ChannelBindings.Bind(kSourceNormal, kTargetNormal);
  if (m_State.colorMaterial != 0) m_ChannelBindings.Bind(kSourceColor, kTargetColor);
  for (size_t i = 0; i < m_TextureStages.size(); ++i)
    BindTexGenChannel(m_ChannelBindings, StageTexGen(m_TextureStages[i].textureID, properties),
                      kTargetTexCoord0 + static_cast<int>(i));
  // A fragment program alone samples with the fixed-function vertex stage's coordinates.
  const Program* fragment = m_State.GetProgram(kProgramFragment);
  if (fragment != nullptr && !m_State.HasProgram(kProgramVertex))
    fragment->BindTexGenChannels(m_ChannelBindings, properties);
}

uint32_t Pass::ComputeChannels(const PropertySheet* properties) {
  if (m_ChannelBindings.targetMask == 0) {
    SetupFixedFunctionChannels(properties);
  } else {
    if (!m_State.HasProgram(kProgramVertex) && m_ChannelBindings.IsTargetBound(kTargetAllTexCoords)) {
      const int source = m_ChannelBindings.GetSourceForTarget(kTargetAllTexCoords);
      for (size_t i = 0; i < m_TextureStages.size(); ++i)
        if (StageTexGen(m_TextureStages[i].textureID, properties) == 0)
          m_ChannelBindings.Bind(source, kTargetTexCoord0 + static_cast<int>(i));
    }
    m_ChannelBindings.Unbind(kTargetAllTexCoords);
    if (!m_State.HasProgram(kProgramVertex)) m_ChannelBindings.Bind(kSourceVertex, kTargetPosition);
  }
  return m_ChannelBindings.sourceMask | m_ExtraChannels;
}

void InstallGrabPassFunction(GrabPassFunction function) {
  g_GrabPassFunction = function;
}

const VertexChannelBindings* Pass::ApplyPass(int stateHash, const PropertySheet* properties, Shader* shader) {
  if (m_PassType == kGrab && g_GrabPassFunction != nullptr) g_GrabPassFunction(m_GrabTextureName);
  if (m_PassType != kNormal) return nullptr;
  const VertexChannelBindings* bindings = m_State.Apply(stateHash, properties, shader);
  GfxDevice& device = GetGfxDevice();
  if (!device.IsShaderActive(kProgramFragment - 1))
    device.SetTextureCombiners(m_TextureCombiners, properties);
  return bindings != nullptr ? bindings : &m_ChannelBindings;
}

uint32_t Pass::ComputeValueHash(KeywordMask keywords, const PropertySheet* properties) const {
  std::array<const SubProgram*, kProgramKindCount> selected{};
  size_t valueBytes = 0;
  for (int kind = 0; kind < kProgramKindCount; ++kind) {
    Program* program = m_State.GetProgram(kind);
    if (program == nullptr) continue;
    selected[kind] = program->GetMatchingSubProgram(GetGlobalKeywordMask());
    if (selected[kind] != nullptr && selected[kind]->GetParams(0) != nullptr)
      valueBytes += static_cast<size_t>(std::max(selected[kind]->GetParams(0)->GetValueBufferSize(), 0));
  }
  std::vector<uint8_t> buffer(12 + valueBytes);
  const auto identity = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this));
  std::memcpy(buffer.data(), &identity, 4);
  const auto low = static_cast<uint32_t>(keywords), high = static_cast<uint32_t>(keywords >> 32);
  std::memcpy(buffer.data() + 4, &low, 4);
  std::memcpy(buffer.data() + 8, &high, 4);
  uint8_t* write = buffer.data() + 12;
  for (const SubProgram* subProgram : selected) {
    if (subProgram == nullptr || subProgram->GetParams(0) == nullptr) continue;
    GpuParamTable& params = *subProgram->GetParams(0);
    params.Prepare();
    write = PrepareGpuParamValues(params, properties, write, nullptr);
  }
  return MurmurHash2(buffer.data(), buffer.size(), kValueHashSeed);
}

}  // namespace ShaderKit
