// The OpenGL ES 3 device's buffer pool against the driver: taking a buffer of 1,000 to 4,000 bytes with
// storage and giving it back, through the pool (which keeps released buffers for reuse) and through
// glGenBuffers, glBufferData and glDeleteBuffers, on Mesa's software renderer.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include "Platform/GLES/MainDisplay.h"
#include "Runtime/GfxDevice/OpenGLES3/DataBufferGLES30.h"
#include "Runtime/GfxDevice/OpenGLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"

namespace {

constexpr int kBuffersPerIteration = 1000;

void MakeDevice() {
  static GfxDeviceGLES30* device = [] {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    SelectHeadlessRenderingAPI(3);
    SetHeadlessDisplaySize(64, 64);
    InstallHeadlessRenderingShell();
    GfxDeviceGLES30* created = CreateGLES30GfxDevice();
    SetGfxDevice(created);
    return created;
  }();
  benchmark::DoNotOptimize(device);
}

uint32_t SizeOf(int buffer) {
  return 1000u + static_cast<uint32_t>(buffer % 4) * 1000u;
}

void BM_BufferPoolAcquireRelease(benchmark::State& state) {
  MakeDevice();
  BufferManagerGLES30 pool;
  for (auto _ : state) {
    for (int buffer = 0; buffer < kBuffersPerIteration; ++buffer) {
      DataBufferGLES30* taken = pool.Acquire(SizeOf(buffer), kBufferStaticVertices);
      taken->EnsureStorage(SizeOf(buffer));
      pool.Release(taken);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBuffersPerIteration);
}
BENCHMARK(BM_BufferPoolAcquireRelease)->Unit(benchmark::kMicrosecond);

void BM_GenBufferDataDelete(benchmark::State& state) {
  MakeDevice();
  for (auto _ : state) {
    for (int buffer = 0; buffer < kBuffersPerIteration; ++buffer) {
      GLuint name = 0;
      gGL.GenBuffers(1, &name);
      gGL.BindBuffer(GL_ARRAY_BUFFER, name);
      gGL.BufferData(GL_ARRAY_BUFFER, SizeOf(buffer), nullptr, GL_STATIC_DRAW);
      gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
      gGL.DeleteBuffers(1, &name);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBuffersPerIteration);
}
BENCHMARK(BM_GenBufferDataDelete)->Unit(benchmark::kMicrosecond);

}  // namespace
