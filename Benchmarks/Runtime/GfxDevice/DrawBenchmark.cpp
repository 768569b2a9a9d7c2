// Draw overhead of the OpenGL ES 2 device on Mesa's software renderer: 1,000 draws of a small mesh with
// unchanged state (the fixed-function program cached) against the bare GL calls such draws need, and
// dynamic batching of 500 small meshes against drawing them one by one. Each iteration ends with
// glFinish, and everything is drawn into a 1×1 viewport, so the figures are the CPU cost of issuing draws.
#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/Runtime/GfxDevice/GLES2BenchmarkDevice.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"

namespace {

constexpr int kDraws = 1000;
constexpr int kBatchedMeshes = 500;

void PrepareState(GfxDeviceGLES20& device) {
  device.InvalidateState();
  Matrix4x4f identity;
  identity.SetIdentity();
  device.SetProjectionMatrix(identity);
  device.SetViewMatrix(identity.m_Data);
  device.SetViewport(0, 0, 1, 1);
}

void BM_DeviceDrawVBO(benchmark::State& state) {
  GfxDeviceGLES20& device = Device();
  PrepareState(device);
  const Quad quad;
  VBO* vbo = device.CreateVBO();
  vbo->UpdateVertexData(quad.Upload());
  vbo->UpdateIndexData(quad.Indices());
  const VertexChannelBindings bindings = Bindings();
  Matrix4x4f world;
  world.SetIdentity();
  vbo->DrawVBO(bindings, 0, 6, kPrimitiveTriangles, 0, 4);  // generates the fixed-function program
  for (auto _ : state) {
    for (int draw = 0; draw < kDraws; ++draw) {
      device.SetWorldMatrix(world.m_Data);
      vbo->DrawVBO(bindings, 0, 6, kPrimitiveTriangles, 0, 4);
    }
    gGL.Finish();
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
  device.DeleteVBO(vbo);
}
BENCHMARK(BM_DeviceDrawVBO)->Unit(benchmark::kMicrosecond);

// The same draws with the GL calls a minimal renderer needs: the program, buffers and attributes set once,
// then per draw the matrix and the draw call.
void BM_BareGLDraws(benchmark::State& state) {
  GfxDeviceGLES20& device = Device();
  PrepareState(device);
  const Quad quad;
  VBO* vbo = device.CreateVBO();
  vbo->UpdateVertexData(quad.Upload());
  vbo->UpdateIndexData(quad.Indices());
  vbo->DrawVBO(Bindings(), 0, 6, kPrimitiveTriangles, 0, 4);  // leaves program, buffers and attributes bound
  GLint program = 0;
  gGL.GetIntegerv(GL_CURRENT_PROGRAM, &program);
  const GLint mvp = gGL.GetUniformLocation(static_cast<GLuint>(program), "glstate_matrix_mvp");
  Matrix4x4f world;
  world.SetIdentity();
  for (auto _ : state) {
    for (int draw = 0; draw < kDraws; ++draw) {
      gGL.UniformMatrix4fv(mvp, 1, GL_FALSE, world.m_Data);
      gGL.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
    gGL.Finish();
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
  device.DeleteVBO(vbo);
}
BENCHMARK(BM_BareGLDraws)->Unit(benchmark::kMicrosecond);

void BM_DynamicBatching(benchmark::State& state) {
  GfxDeviceGLES20& device = Device();
  PrepareState(device);
  const Quad quad;
  const VertexBufferData vertices = quad.Upload();
  const IndexBufferData indices = quad.Indices();
  const VertexChannelBindings bindings = Bindings();
  const uint32_t channels = (1u << kMeshChannelVertex) | (1u << kMeshChannelColor);
  Matrix4x4f world;
  world.SetIdentity();
  for (auto _ : state) {
    device.BeginDynamicBatching(bindings, channels, kBatchedMeshes * 4, kBatchedMeshes * 6,
                                kPrimitiveTriangles);
    for (int mesh = 0; mesh < kBatchedMeshes; ++mesh)
      device.DynamicBatchMesh(world, vertices, 0, 4, indices, 0, 6);
    device.EndDynamicBatching(0);
    gGL.Finish();
  }
  state.SetItemsProcessed(state.iterations() * kBatchedMeshes);
}
BENCHMARK(BM_DynamicBatching)->Unit(benchmark::kMicrosecond);

void BM_DrawVBOPerMesh(benchmark::State& state) {
  GfxDeviceGLES20& device = Device();
  PrepareState(device);
  const Quad quad;
  VBO* vbo = device.CreateVBO();
  vbo->UpdateVertexData(quad.Upload());
  vbo->UpdateIndexData(quad.Indices());
  const VertexChannelBindings bindings = Bindings();
  Matrix4x4f world;
  world.SetIdentity();
  for (auto _ : state) {
    for (int mesh = 0; mesh < kBatchedMeshes; ++mesh) {
      device.SetWorldMatrix(world.m_Data);
      vbo->DrawVBO(bindings, 0, 6, kPrimitiveTriangles, 0, 4);
    }
    gGL.Finish();
  }
  state.SetItemsProcessed(state.iterations() * kBatchedMeshes);
  device.DeleteVBO(vbo);
}
BENCHMARK(BM_DrawVBOPerMesh)->Unit(benchmark::kMicrosecond);

}  // namespace
