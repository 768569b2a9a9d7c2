#include "Runtime/Shaders/ShaderKit/SubShader.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Parser/ParseShaderSource.h"
#include "Runtime/Shaders/Parser/TagRegistry.h"
#include "Runtime/Shaders/ShaderKit/Pass.h"

namespace ShaderKit {
namespace {

// The "LIGHTMODE" text of a pass, or empty when it has none.
bool LightModeText(const Pass& pass, std::string& text) {
  return pass.GetTagValue("LIGHTMODE", text);
}

bool IsShadowPass(const Pass& pass) {
  std::string mode;
  return LightModeText(pass, mode) &&
         (StrICmp(mode.c_str(), "SHADOWCASTER") == 0 || StrICmp(mode.c_str(), "SHADOWCOLLECTOR") == 0);
}

bool HasShadowVariantProgram(const Pass& pass) {
  for (int kind = 0; kind < kProgramKindCount; ++kind) {
    const Program* program = pass.GetState().GetProgram(kind);
    if (program != nullptr && program->HasShadowVariants()) return true;
  }
  return false;
}

void Warn(const char* format, const std::string& shaderName, const std::string& passName = std::string()) {
  PrintfConsole("WARNING: Shader %s", FormatString(format, shaderName.c_str(), passName.c_str()).c_str());
}

}  // namespace

SubShader::~SubShader() {
  for (Pass* pass : passes)
    pass->Release();
}

SubShader* SubShader::Clone(const SubShader& source) {
  auto* copy = new SubShader;
  for (Pass* pass : source.passes) {
    pass->Retain();
    copy->passes.push_back(pass);
  }
  copy->validPassCount = copy->GetPassCount();
  copy->tags = source.tags;
  copy->usedChannels = source.usedChannels;
  copy->usedProperties = source.usedProperties;
  copy->lod = source.lod;
  copy->castsShadows = source.castsShadows;
  copy->shadowCasterPass = source.shadowCasterPass;
  copy->shadowCollectorPass = source.shadowCollectorPass;
  return copy;
}

void SubShader::AddPass(Pass* pass) {
  passes.push_back(pass);
  ++validPassCount;
}

void SubShader::RemovePassAt(int index) {
  passes[index]->Release();
  passes.erase(passes.begin() + index);
  --validPassCount;
}

bool SubShader::RemoveUnsupportedPasses(const PropertySheet* properties) {
  if (passes.empty()) return true;
  const std::string& shaderName = CurrentShaderName();
  bool removedWithWarning = false;
  for (int i = 0; i < GetPassCount();) {
    Pass& pass = *passes[i];
    if (pass.IsSupported(properties)) {
      ++i;
      continue;
    }
    if (IsShadowPass(pass)) {
      --validPassCount;  // kept, but not drawn
      ++i;
      continue;
    }
    if (GetDeviceCaps().hasFixedFunction) {
      std::string mode;
      if (!LightModeText(pass, mode) || StrICmp(mode.c_str(), "VertexLMRGBM") != 0) return false;
      RemovePassAt(i);  // silently: the lightmapped vertex-lit path has its fallback
      continue;
    }
    Warn("Unsupported: '%s' - Pass '%s' removed.\n", shaderName, pass.GetName());
    RemovePassAt(i);
    removedWithWarning = true;
  }
  if (!removedWithWarning) return true;
  if (passes.empty()) {
    Warn("Unsupported: '%s' - All passes removed\n", shaderName);
    return false;
  }
  for (const Pass* pass : passes) {
    if (!IsShadowPass(*pass)) {
      Warn("Unsupported: '%s' - Has unsupported passes\n", shaderName);
      return false;
    }
  }
  needsDefaultPass = true;
  return true;
}

void SubShader::Analyze() {
  renderPathMask = 0;
  forwardAddShadows = false;
  bool hasAlwaysPass = false;
  for (Pass* pass : passes) {
    switch (pass->ComputeLightModeAndOptions()) {
      case kLightModeVertex:
        renderPathMask |= kRenderPathVertexLit;
        break;
      case kLightModeVertexLM:
      case kLightModeVertexLMRGBM:
        renderPathMask |= kRenderPathVertexLitLightmapped;
        break;
      case kLightModeForwardBase:
        renderPathMask |= kRenderPathForward;
        break;
      case kLightModePrepassBase:
      case kLightModePrepassFinal:
        renderPathMask |= kRenderPathPrepass;
        break;
      case kLightModeForwardAdd: {
        hasForwardAddPass = true;
        std::string ignored;
        if (HasShadowVariantProgram(*pass) || pass->GetTagValue("SHADOWSUPPORT", ignored))
          forwardAddShadows = true;
        break;
      }
      case kLightModeAlways:
        hasAlwaysPass = true;
        break;
      default:
        break;
    }
  }
  if (renderPathMask == 0 && hasAlwaysPass) renderPathMask = kRenderPathVertexLit | kRenderPathForward;
  shadowCasterPass = FindPassWithLightMode(kLightModeShadowCaster);
  shadowCollectorPass = FindPassWithLightMode(kLightModeShadowCollector);

  const auto noShadows = tags.find(TagNameToID("ForceNoShadowCasting"));
  if (noShadows != tags.end() && noShadows->second == TagNameToID("true")) castsShadows = false;

  queue = -1;
  const auto queueTag = tags.find(TagNameToID("QUEUE"));
  if (queueTag != tags.end()) {
    const std::string text = TagIDToName(queueTag->second);
    if (!ParseRenderQueue(text, queue)) ErrorString("Undefined Queue: '" + text + "'");
  }
}

int SubShader::FindPassWithLightMode(int lightMode) const {
  for (int i = 0; i < validPassCount && i < GetPassCount(); ++i) {
    std::string mode;
    if (LightModeText(*passes[i], mode) && StrICmp(mode.c_str(), GetLightModeName(lightMode)) == 0) return i;
  }
  return -1;
}

void SubShader::InsertPassAtFront(Pass* pass) {
  pass->Retain();
  passes.insert(passes.begin(), pass);
  ++validPassCount;
}

void SubShader::UpdateUsedChannels(const PropertySheet* properties) {
  usedChannels = 0;
  for (Pass* pass : passes)
    usedChannels |= pass->ComputeChannels(properties);
}

void SubShader::ReleasePassResources() {
  for (Pass* pass : passes)
    pass->ReleaseDeviceState();
}

void SubShader::CollectPassesByName(const std::string& name, SubShader& target) const {
  for (Pass* pass : passes) {
    if (pass->GetName() != name) continue;
    pass->Retain();
    target.AddPass(pass);
  }
}

bool ParseRenderQueue(const std::string& text, int& queue) {
  static const std::pair<const char*, int> kQueues[] = {{"BACKGROUND", 1000},
                                                        {"GEOMETRY", 2000},
                                                        {"ALPHATEST", 2450},
                                                        {"TRANSPARENT", 3000},
                                                        {"OVERLAY", 4000}};
  std::string upper = text;
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& [name, base] : kQueues) {
    const size_t length = std::strlen(name);
    if (upper.compare(0, length, name) != 0) continue;
    if (upper.size() == length) {
      queue = base;
      return true;
    }
    const char* rest = upper.c_str() + length;
    char* end = nullptr;
    const long offset = std::strtol(rest, &end, 10);
    if (end != rest) {
      queue = static_cast<int>(std::clamp<long>(base + offset, INT32_MIN, INT32_MAX));
      return true;
    }
  }
  return false;
}

}  // namespace ShaderKit
