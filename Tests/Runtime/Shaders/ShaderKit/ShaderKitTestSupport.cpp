#include "Tests/Runtime/Shaders/ShaderKit/ShaderKitTestSupport.h"

namespace ShaderKit {

BuiltShader BuildShader(const std::string& text, ShaderLookup& lookup, int renderer) {
  BuiltShader built;
  built.shader.reset(
      ParseAndBuildShader(text.data(), text.size(), lookup, built.parsed, built.errors, renderer));
  return built;
}

}  // namespace ShaderKit
