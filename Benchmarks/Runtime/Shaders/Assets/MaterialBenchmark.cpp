// A material's pass activation against setting the same state on the device by hand: SetPass adds the
// material's keywords to the global set, makes sure its sheet exists and applies the shader's cached pass.
// The null device, so the figures are the engine's own work.
#include <benchmark/benchmark.h>

#include "Benchmarks/Runtime/Shaders/PassStateOnDevice.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderAssetClasses.h"

namespace {

const char* const kPassText = R"(Shader "Bench" { Properties { _Tint ("t", Color) = (1,1,1,1) }
  SubShader { Pass { Blend SrcAlpha OneMinusSrcAlpha ZWrite Off Cull Off Color [_Tint] } } })";

Material& MakeMaterial() {
  auto* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader, 0, kMemShader, kCreateObjectDefault));
  shader->Reset();
  shader->SetScript(kPassText);
  Material* material = Material::CreateMaterial(shader, 0);
  material->EnableKeyword("BENCH_ON");
  return *material;
}

void BM_MaterialSetPass(benchmark::State& state) {
  Material& material = MakeMaterial();
  for (auto _ : state)
    benchmark::DoNotOptimize(material.SetPass(0, 0));
}
BENCHMARK(BM_MaterialSetPass);

void BM_SetTheSameStateOnTheDevice(benchmark::State& state) {
  PassStateOnDevice direct(GetGfxDevice());
  for (auto _ : state)
    direct.Apply();
}
BENCHMARK(BM_SetTheSameStateOnTheDevice);

}  // namespace

int main(int argc, char** argv) {
  CurrentThread::RecordMainThread();
  MemoryManager::StaticInitialize();
  RunRuntimeInitializeCallbacks();
  Object::StaticInitialize();
  const ClassLibraryRegistration libraries[] = {&RegisterShaderAssetClasses};
  InitializeEngine(libraries);
  InitializeEngineGraphics();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
