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

}  // namespace ShaderKit
