// The shader kit's per-draw costs against their bare equivalents: a property lookup with global fallback
// against one std::map find, and applying a pass whose state objects are cached against setting the same
// state on the device directly. Both run on the null device, so they measure the kit's own work.
#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "Benchmarks/Runtime/Shaders/PassStateOnDevice.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Parser/ParseTree.h"
#include "Runtime/Shaders/Parser/ShaderErrors.h"
#include "Runtime/Shaders/ShaderKit/Pass.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Runtime/Shaders/ShaderKit/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKit/ShaderAssetHooks.h"
#include "Runtime/Shaders/ShaderKit/ShaderBuilder.h"
#include "Runtime/Shaders/ShaderKit/SubShader.h"

namespace {

using namespace ShaderKit;

constexpr int kProperties = 32;

// A sheet and a map with the same 32 vectors; the looked-up name is in the middle.
struct LookupSetup {
  PropertySheet sheet;
  std::map<int, std::array<float, 4>> map;
  int name;

  LookupSetup() {
    for (int i = 0; i < kProperties; ++i) {
      const int id = FastPropertyName().Init(("_BenchProperty" + std::to_string(i)).c_str());
      const float value[4] = {float(i), 0, 0, 1};
      sheet.SetVector(id, value);
      map[id] = {float(i), 0, 0, 1};
    }
    name = FastPropertyName().Init("_BenchProperty16");
  }
};

void BM_LookupWithGlobalFallback(benchmark::State& state) {
  LookupSetup setup;
  for (auto _ : state) {
    int status = 0;
    benchmark::DoNotOptimize(PropertySheet::LookupWithGlobalFallbackB(&setup.sheet, setup.name, status));
  }
}
BENCHMARK(BM_LookupWithGlobalFallback);

void BM_LookupFromTheGlobalSheet(benchmark::State& state) {
  LookupSetup setup;
  GetGlobalPropertySheet() = setup.sheet;
  PropertySheet empty;
  for (auto _ : state) {
    int status = 0;
    benchmark::DoNotOptimize(PropertySheet::LookupWithGlobalFallbackB(&empty, setup.name, status));
  }
  GetGlobalPropertySheet() = PropertySheet();
}
BENCHMARK(BM_LookupFromTheGlobalSheet);

void BM_MapFind(benchmark::State& state) {
  LookupSetup setup;
  for (auto _ : state)
    benchmark::DoNotOptimize(setup.map.find(setup.name));
}
BENCHMARK(BM_MapFind);

class NoShaders final : public ShaderLookup {
 public:
  bool FindShader(const char*, RuntimeShader*&) override { return false; }
};

const char* const kPassText = R"(Shader "Bench" { Properties { _Tint ("t", Color) = (1,1,1,1) }
  SubShader { Pass { Blend SrcAlpha OneMinusSrcAlpha ZWrite Off Cull Off Color [_Tint] } } })";

void BM_ApplyCachedPass(benchmark::State& state) {
  NoShaders lookup;
  ShaderErrors errors;
  std::unique_ptr<ParserShader> parsed;
  const std::string text = kPassText;
  std::unique_ptr<RuntimeShader> shader(
      ParseAndBuildShader(text.data(), text.size(), lookup, parsed, errors, kRendererNull));
  Pass* pass = shader->GetSubShader(0).GetPass(0);
  PropertySheet* properties = shader->MakeProperties();
  for (auto _ : state)
    benchmark::DoNotOptimize(pass->ApplyPass(0, properties, nullptr));
  properties->Release();
}
BENCHMARK(BM_ApplyCachedPass);

// The same state set on the device by hand.
void BM_SetTheSameStateOnTheDevice(benchmark::State& state) {
  PassStateOnDevice direct(GetGfxDevice());
  for (auto _ : state)
    direct.Apply();
}
BENCHMARK(BM_SetTheSameStateOnTheDevice);

}  // namespace
