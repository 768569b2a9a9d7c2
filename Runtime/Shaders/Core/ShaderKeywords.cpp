#include "Runtime/Shaders/Core/ShaderKeywords.h"

#include <map>
#include <memory>
#include <string>

#include "Runtime/Core/Threads/Mutex.h"

namespace {

constexpr const char* kBuiltinKeywords[] = {
    "SPOT",           "DIRECTIONAL",      "DIRECTIONAL_COOKIE",    "POINT",
    "POINT_COOKIE",   "SHADOWS_OFF",      "SHADOWS_DEPTH",         "SHADOWS_SCREEN",
    "SHADOWS_CUBE",   "SHADOWS_SOFT",     "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE",
    "LIGHTMAP_OFF",   "LIGHTMAP_ON",      "DIRLIGHTMAP_OFF",       "DIRLIGHTMAP_ON",
    "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON"};

struct KeywordRegistry {
  Mutex lock;
  std::unique_ptr<std::map<std::string, int, std::less<>>> names ORVEX_GUARDED_BY(lock);
};

KeywordRegistry& GetKeywordRegistry() {
  static KeywordRegistry registry;
  return registry;
}

int CreateLocked(std::map<std::string, int, std::less<>>& names, const char* name) {
  const auto found = names.find(std::string_view(name));
  if (found != names.end()) return found->second;
  const int index = static_cast<int>(names.size());
  if (index >= kMaxShaderKeywords) return kMaxShaderKeywords;
  names.emplace(name, index);
  return index;
}

}  // namespace

int ShaderKeywords::Create(const char* name) {
  KeywordRegistry& registry = GetKeywordRegistry();
  Mutex::AutoLock lock(registry.lock);
  if (!registry.names) {
    registry.names = std::make_unique<std::map<std::string, int, std::less<>>>();
    for (const char* builtin : kBuiltinKeywords)
      CreateLocked(*registry.names, builtin);
  }
  return CreateLocked(*registry.names, name);
}

void ShaderKeywords::Cleanup() {
  KeywordRegistry& registry = GetKeywordRegistry();
  Mutex::AutoLock lock(registry.lock);
  registry.names.reset();
}

ShaderKeywordSet& GetGlobalShaderKeywords() {
  static ShaderKeywordSet keywords;
  return keywords;
}

void EnableGlobalShaderKeyword(const char* name) {
  GetGlobalShaderKeywords().Enable(ShaderKeywords::Create(name));
}

void DisableGlobalShaderKeyword(const char* name) {
  GetGlobalShaderKeywords().Disable(ShaderKeywords::Create(name));
}
