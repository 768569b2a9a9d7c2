#include "Runtime/Shaders/ShaderKit/ShaderAssetHooks.h"

namespace ShaderKit {
namespace {

ShaderAssetHooks g_Hooks;

}  // namespace

void SetShaderAssetHooks(const ShaderAssetHooks& hooks) {
  g_Hooks = hooks;
}

const ShaderAssetHooks& GetShaderAssetHooks() {
  return g_Hooks;
}

void ReloadAllShaders() {
  if (g_Hooks.reloadAllShaders != nullptr) g_Hooks.reloadAllShaders();
}

}  // namespace ShaderKit
