#pragma once

#include <map>
#include <memory>
#include <string>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Parser/ParseTree.h"
#include "Runtime/Shaders/Parser/ShaderErrors.h"
#include "Runtime/Shaders/ShaderKit/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKit/ShaderAssetHooks.h"
#include "Runtime/Shaders/ShaderKit/ShaderBuilder.h"

namespace ShaderKit {

// Shaders found by name from a table the test fills (the shader assets' lookup in the engine).
class TableLookup final : public ShaderLookup {
 public:
  bool FindShader(const char* name, RuntimeShader*& runtimeShader) override {
    const auto found = shaders.find(name);
    if (found == shaders.end()) return false;
    runtimeShader = found->second;
    return true;
  }
  std::map<std::string, RuntimeShader*> shaders;
};

// A shader built from text with the running device's renderer, keeping its messages.
struct BuiltShader {
  std::unique_ptr<RuntimeShader> shader;
  std::unique_ptr<ParserShader> parsed;
  ShaderErrors errors;

  bool HasMessage(const std::string& message) const {
    for (const ShaderError& e : errors.GetErrors())
      if (e.message == message) return true;
    return false;
  }
};

BuiltShader BuildShader(const std::string& text, ShaderLookup& lookup, int renderer);

// Restores the capability record a test changes.
class ScopedDeviceCaps {
 public:
  ScopedDeviceCaps() : m_Saved(GetDeviceCaps()) {}
  ~ScopedDeviceCaps() { GetDeviceCaps() = m_Saved; }
  ScopedDeviceCaps(const ScopedDeviceCaps&) = delete;
  ScopedDeviceCaps& operator=(const ScopedDeviceCaps&) = delete;

 private:
  DeviceCaps m_Saved;
};

}  // namespace ShaderKit
