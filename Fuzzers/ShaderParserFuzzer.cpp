// Shader text comes with shader assets, which may be downloaded: any bytes must either build or be refused
// with a message, without reading outside the text or leaking. The first byte picks the renderer the
// sub-program filter parses for; what parses is built into a runtime shader on the null device, so property
// sheets, passes, programs and sub-shader analysis are reached too.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Runtime/Shaders/Parser/ParseTree.h"
#include "Runtime/Shaders/Parser/ShaderErrors.h"
#include "Runtime/Shaders/ShaderKit/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKit/ShaderAssetHooks.h"
#include "Runtime/Shaders/ShaderKit/ShaderBuilder.h"

namespace {

// No other shader exists: fallbacks, UsePass and dependencies find nothing.
class NoShaders final : public ShaderKit::ShaderLookup {
 public:
  bool FindShader(const char*, ShaderKit::RuntimeShader*&) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const int kRenderers[] = {8, 11, 16, 10};
  const int renderer = kRenderers[data[0] % 4];
  NoShaders lookup;
  ShaderErrors errors;
  std::unique_ptr<ShaderKit::ParserShader> parsed;
  const std::unique_ptr<ShaderKit::RuntimeShader> shader(ShaderKit::ParseAndBuildShader(
      reinterpret_cast<const char*>(data + 1), size - 1, lookup, parsed, errors, renderer));
  if (parsed == nullptr && !errors.HasErrors()) __builtin_trap();  // a refusal always says why
  if (shader != nullptr) shader->ChooseActiveSubShader();
  return 0;
}
