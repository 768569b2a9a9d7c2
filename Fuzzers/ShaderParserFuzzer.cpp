// Shader text comes with shader assets, which may be downloaded: any bytes must either parse or be refused
// with a message, without reading outside the text or leaking. The first byte picks the renderer, so the
// platform filter of compiled sub-programs is reached too.
#include <cstddef>
#include <cstdint>

#include "Runtime/Shaders/Parser/ParseShaderSource.h"
#include "Runtime/Shaders/Parser/ParseTree.h"
#include "Runtime/Shaders/Parser/ShaderErrors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const int kRenderers[] = {8, 11, 16, 10};
  const int renderer = kRenderers[data[0] % 4];
  ShaderErrors errors;
  const auto shader =
      ShaderKit::ParseShaderSource(reinterpret_cast<const char*>(data + 1), size - 1, renderer, errors);
  if (shader == nullptr && !errors.HasErrors()) __builtin_trap();  // a refusal always says why
  return 0;
}
