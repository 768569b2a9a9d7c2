#include "Runtime/Shaders/ShaderKit/RuntimeShader.h"

#include <algorithm>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Shaders/Parser/ParseShaderSource.h"
#include "Runtime/Shaders/Parser/TagRegistry.h"
#include "Runtime/Shaders/ShaderKit/Pass.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Runtime/Shaders/ShaderKit/ShaderAssetHooks.h"
#include "Runtime/Shaders/ShaderKit/SubShader.h"

namespace ShaderKit {
namespace {

int g_GlobalMaximumLOD = 2147483647;

}  // namespace

int GetGlobalMaximumShaderLOD() {
  return g_GlobalMaximumLOD;
}

void SetGlobalMaximumShaderLOD(int lod) {
  g_GlobalMaximumLOD = lod;
}

RuntimeShader::RuntimeShader() = default;

RuntimeShader::~RuntimeShader() {
  for (SubShader* subShader : m_SubShaders)
    delete subShader;
  if (m_DefaultProperties != nullptr) m_DefaultProperties->Release();
}

void RuntimeShader::SetDefaultProperties(PropertySheet* properties) {
  if (m_DefaultProperties != nullptr) m_DefaultProperties->Release();
  m_DefaultProperties = properties;
}

SubShader* RuntimeShader::GetActiveSubShader() const {
  return m_ActiveSubShader >= 0 && m_ActiveSubShader < GetSubShaderCount() ? m_SubShaders[m_ActiveSubShader]
                                                                           : nullptr;
}

void RuntimeShader::ChooseActiveSubShader() {
  for (SubShader* subShader : m_SubShaders)
    subShader->Analyze();
  const int limit = m_MaximumLOD == -1 ? GetGlobalMaximumShaderLOD() : m_MaximumLOD;
  m_ActiveSubShader = -1;
  for (int path = 0; path < kRenderPathCount; ++path) {
    m_RenderPathSubShader[path] = -1;
    for (int i = 0; i < GetSubShaderCount(); ++i) {
      const SubShader& subShader = *m_SubShaders[i];
      if (subShader.lod > limit) continue;
      if (m_ActiveSubShader < 0) m_ActiveSubShader = i;
      if ((subShader.renderPathMask & (1u << path)) != 0) {
        m_RenderPathSubShader[path] = i;
        break;
      }
    }
  }
  // A render path served only by a later sub-shader than a lower path's is left to that lower path (the
  // lightmapped vertex-lit path is never cleared this way).
  for (int path : {0, 2, 3}) {
    if (m_RenderPathSubShader[path] < 0) continue;
    for (int lower = 0; lower < path; ++lower) {
      if (m_RenderPathSubShader[lower] >= 0 && m_RenderPathSubShader[lower] < m_RenderPathSubShader[path]) {
        m_RenderPathSubShader[path] = -1;
        break;
      }
    }
  }
  if (m_ActiveSubShader < 0) m_ActiveSubShader = 0;

  m_Queue = 2000;
  m_IgnoreProjector = false;
  const SubShader* active = GetActiveSubShader();
  if (active == nullptr) return;
  const auto queueTag = active->tags.find(TagNameToID("QUEUE"));
  if (queueTag != active->tags.end()) {
    const std::string text = TagIDToName(queueTag->second);
    if (!ParseRenderQueue(text, m_Queue)) ErrorString("Undefined Queue: '" + text + "'");
  }
  const auto projector = active->tags.find(TagNameToID("IGNOREPROJECTOR"));
  m_IgnoreProjector = projector != active->tags.end() && projector->second == TagNameToID("true");
}

void RuntimeShader::ResolveFallback(ShaderLookup& lookup) {
  if (fallbackName.empty()) return;
  RuntimeShader* fallback = nullptr;
  if (!lookup.FindShader(fallbackName.c_str(), fallback)) {
    PrintfConsole("Shader '%s': fallback shader '%s' not found\n", CurrentShaderName().c_str(),
                  fallbackName.c_str());
    return;
  }
  // A fallback in the middle of its own parse, or without an error shader, has nothing to give.
  if (fallback == nullptr || fallback == this) return;
  m_SubShaders.reserve(m_SubShaders.size() + fallback->m_SubShaders.size());
  for (const SubShader* subShader : fallback->m_SubShaders)
    m_SubShaders.push_back(SubShader::Clone(*subShader));
}

void RuntimeShader::FinishLoading(ShaderLookup& lookup, ShaderErrors&) {
  if (m_DefaultProperties == nullptr) m_DefaultProperties = new PropertySheet;
  for (const auto& [name, shaderName] : dependencies) {
    RuntimeShader* found = nullptr;
    if (!lookup.FindShader(shaderName.c_str(), found))
      PrintfConsole("Shader '%s': dependency '%s' shader '%s' not found\n", CurrentShaderName().c_str(),
                    name.c_str(), shaderName.c_str());
  }
  for (int i = GetSubShaderCount() - 1; i >= 0; --i) {
    if (m_SubShaders[i]->RemoveUnsupportedPasses(m_DefaultProperties)) continue;
    delete m_SubShaders[i];
    m_SubShaders.erase(m_SubShaders.begin() + i);
  }
  for (SubShader* subShader : m_SubShaders) {
    subShader->UpdateUsedChannels(m_DefaultProperties);
    for (int p = 0; p < subShader->validPassCount; ++p)
      subShader->GetPass(p)->GetState().CollectUsedProperties(*m_DefaultProperties, m_StateProperties);
  }
}

int RuntimeShader::GetTag(int tag, bool activeOnly) const {
  if (activeOnly) {
    const SubShader* active = GetActiveSubShader();
    if (active == nullptr) return -1;
    const auto found = active->tags.find(tag);
    return found != active->tags.end() ? found->second : -1;
  }
  for (const SubShader* subShader : m_SubShaders) {
    const auto found = subShader->tags.find(tag);
    if (found != subShader->tags.end()) return found->second;
  }
  return -1;
}

int RuntimeShader::GetSubShaderQueue(int index) const {
  const int queue = m_SubShaders[index]->queue;
  return queue != -1 ? queue : m_Queue;
}

const std::string* RuntimeShader::GetDependencyShaderName(const std::string& name) const {
  for (const auto& [dependency, shaderName] : dependencies)
    if (dependency == name) return &shaderName;
  return nullptr;
}

PropertySheet* RuntimeShader::MakeProperties() const {
  return m_DefaultProperties != nullptr ? new PropertySheet(*m_DefaultProperties) : new PropertySheet;
}

void RuntimeShader::PrepareStates(int stateHash, const PropertySheet* properties) {
  for (SubShader* subShader : m_SubShaders)
    for (Pass* pass : subShader->passes)
      pass->GetState().GetStateObjects(stateHash, properties);
}

void RuntimeShader::ReleaseDeviceResources() {
  for (SubShader* subShader : m_SubShaders)
    subShader->ReleasePassResources();
}

}  // namespace ShaderKit
