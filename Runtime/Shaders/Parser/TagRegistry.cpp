#include "Runtime/Shaders/Parser/TagRegistry.h"

#include <map>

#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/ShaderKeywords.h"

namespace ShaderKit {
namespace {

struct CaseInsensitiveLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return StrICmp(a.c_str(), b.c_str()) < 0;
  }
};

std::map<std::string, int, CaseInsensitiveLess>& Registry() {
  static auto* registry = new std::map<std::string, int, CaseInsensitiveLess>();
  return *registry;
}

// Tag ids, property names and keywords live until engine shutdown.
const struct RegisterTagRegistryCleanup {
  RegisterTagRegistryCleanup() { RegisterRuntimeInitializeAndCleanup(nullptr, &ResetTagRegistry, 0); }
} g_RegisterTagRegistryCleanup;

}  // namespace

int TagNameToID(const std::string& text) {
  auto& registry = Registry();
  const auto [entry, inserted] = registry.try_emplace(text, static_cast<int>(registry.size()));
  return entry->second;
}

std::string TagIDToName(int id) {
  for (const auto& [name, tagId] : Registry())
    if (tagId == id) return name;
  return "<unknown tag>";
}

void ResetTagRegistry() {
  Registry().clear();
  FastPropertyName::Cleanup();
  ShaderKeywords::Cleanup();
}

}  // namespace ShaderKit
