#pragma once

class Shader;

namespace ShaderKit {

class Pass;
class RuntimeShader;

// What the shader kit asks of the shader assets, which sit above the object model and install these when
// they start. Without them a pass has no error shader to fall back to and nothing is found by name.
struct ShaderAssetHooks {
  // The first pass of the error shader's runtime shader, or null.
  Pass* (*errorShaderPass)() = nullptr;
  // A shader whose pass found no usable program for the keywords, to run on the error shader from the
  // next frame on.
  void (*queueForDemotion)(Shader* shader) = nullptr;
  // Every shader asset drops its runtime shader and is parsed again (after the device lost its context).
  void (*reloadAllShaders)() = nullptr;
};

void SetShaderAssetHooks(const ShaderAssetHooks& hooks);
const ShaderAssetHooks& GetShaderAssetHooks();
// Through the hook: nothing to reload before the shader assets start.
void ReloadAllShaders();

// Finds a shader by name for the runtime build (fallbacks, used passes, dependencies); the shader asset's
// lookup records what it finds in its dependency list. The runtime shader may be null (a shader in the
// middle of its own parse, or without an error shader).
class ShaderLookup {
 public:
  virtual ~ShaderLookup() = default;
  // Whether a shader of that name exists; its runtime shader goes to runtimeShader.
  virtual bool FindShader(const char* name, RuntimeShader*& runtimeShader) = 0;
};

}  // namespace ShaderKit
