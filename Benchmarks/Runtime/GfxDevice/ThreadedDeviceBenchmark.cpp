// The threaded device against the direct one: 10,000 state changes and draws issued through the client and
// performed by the worker thread, against the same calls on the OpenGL ES 2 device directly (Mesa's software
// renderer, a 1×1 viewport, each iteration finished on the device, so the figures are the cost of issuing);
// and an 8 MiB block streamed through a 64 KB ring to a reading thread, against one memcpy of it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <thread>
#include <vector>

#include "Benchmarks/Runtime/GfxDevice/GLES2BenchmarkDevice.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandQueue.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

namespace {

constexpr int kDrawCalls = 10000;
constexpr uint32_t kUploadBytes = 8u << 20;
constexpr uint32_t kUploadRing = 64u << 10;

// Per draw: a world matrix, one of two blend states and an indexed draw, as a scene of small objects issues.
void StateChangesAndDraws(benchmark::State& state, GfxDevice& device) {
  device.InvalidateState();
  Matrix4x4f identity;
  identity.SetIdentity();
  device.SetProjectionMatrix(identity);
  device.SetViewMatrix(identity.m_Data);
  device.SetViewport(0, 0, 1, 1);
  BlendStateDesc additive;
  additive.dstBlend = kBlendOne;
  const BlendStateObject* blends[2] = {device.CreateBlendState(BlendStateDesc()),
                                       device.CreateBlendState(additive)};
  const Quad quad;
  VBO* vbo = device.CreateVBO();
  vbo->UpdateVertexData(quad.Upload());
  vbo->UpdateIndexData(quad.Indices());
  const VertexChannelBindings bindings = Bindings();
  Matrix4x4f world;
  world.SetIdentity();
  for (auto _ : state) {
    for (int draw = 0; draw < kDrawCalls; ++draw) {
      world.m_Data[12] = static_cast<float>(draw & 1) * 0.001f;
      device.SetWorldMatrix(world.m_Data);
      device.SetBlendState(blends[draw & 1], 0.0f);
      vbo->DrawVBO(bindings, 0, 6, kPrimitiveTriangles, 0, 4);
    }
    device.FinishRendering();
  }
  device.DeleteVBO(vbo);
  state.SetItemsProcessed(state.iterations() * kDrawCalls);
}

void BM_StateAndDrawsDirect(benchmark::State& state) {
  StateChangesAndDraws(state, Device());
}
BENCHMARK(BM_StateAndDrawsDirect)->Unit(benchmark::kMillisecond);

void BM_StateAndDrawsThroughWorker(benchmark::State& state) {
  GfxDeviceClient client(Device(), true);
  SetGfxDevice(&client);
  StateChangesAndDraws(state, client);
  SetGfxDevice(&Device());
}
BENCHMARK(BM_StateAndDrawsThroughWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UploadThroughRing(benchmark::State& state) {
  std::vector<uint8_t> source(kUploadBytes, 7);
  std::vector<uint8_t> destination(kUploadBytes);
  ThreadedStreamBuffer ring;
  ring.Create(ThreadedStreamBuffer::kModeThreaded, kUploadRing);
  GfxCommandWriter writer(&ring);
  GfxCommandReader reader(&ring);
  for (auto _ : state) {
    std::thread worker([&] { reader.ReadStreamed(destination.data(), kUploadBytes); });
    writer.WriteStreamed(source.data(), kUploadBytes);
    worker.join();
    benchmark::DoNotOptimize(destination.data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kUploadBytes});
}
BENCHMARK(BM_UploadThroughRing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UploadMemcpy(benchmark::State& state) {
  std::vector<uint8_t> source(kUploadBytes, 7);
  std::vector<uint8_t> destination(kUploadBytes);
  for (auto _ : state) {
    std::memcpy(destination.data(), source.data(), kUploadBytes);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kUploadBytes});
}
BENCHMARK(BM_UploadMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
