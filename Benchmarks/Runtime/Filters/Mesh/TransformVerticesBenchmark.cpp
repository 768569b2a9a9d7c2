// Dynamic batching's vertex transform of 300-vertex meshes (the batching limit) against a bare GLM loop over
// the same interleaved vertices: positions as points, normals and tangents by the 3x3, colour and UV copied.
// Reported per vertex.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Filters/Mesh/TransformVertices.h"
#include "Runtime/Filters/Mesh/VertexData.h"

namespace {

constexpr int kVertices = 300;
constexpr uint32_t kBatchedChannels = 0x2F;  // position, normal, colour, first UV set, tangent

struct Source {
  VertexData data;
  Matrix4x4f matrix;
  Source() {
    data.Resize(kVertices, kBatchedChannels, kStreamLayoutSingle, kVertexFormatsFloat);
    for (uint32_t i = 0; i < data.GetDataSize() / 4; ++i) {
      const float value = std::sin(float(i));
      std::memcpy(data.GetDataPointer() + i * 4, &value, 4);
    }
    matrix.SetTRS(Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
  }
};

void ReportPerVertex(benchmark::State& state) {
  state.counters["ns_per_vertex"] = benchmark::Counter(
      double(state.iterations()) * kVertices, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TransformVerticesDispatch(benchmark::State& state) {
  Source source;
  bool multiStream = false;
  const VertexChannelSources sources = GetVertexChannelSources(source.data, kBatchedChannels, multiStream);
  std::vector<uint8_t> out(GetPackedVertexSize(sources) * kVertices);
  for (auto _ : state) {
    TransformVerticesDispatch(sources, out.data(), source.matrix, kVertices, multiStream);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  ReportPerVertex(state);
}
BENCHMARK(BM_TransformVerticesDispatch);

void BM_TransformVerticesBareGlm(benchmark::State& state) {
  Source source;
  const glm::mat4 m = glm::make_mat4(source.matrix.m_Data);
  const glm::mat3 n(m);
  const uint8_t* in = source.data.GetDataPointer();
  const int stride = source.data.GetStream(0).stride;
  std::vector<uint8_t> out(size_t(stride) * kVertices);
  for (auto _ : state) {
    uint8_t* o = out.data();
    for (int v = 0; v < kVertices; ++v, o += 52) {
      const float* f = reinterpret_cast<const float*>(in + size_t(v) * stride);
      const glm::vec3 p = glm::vec3(m * glm::vec4(f[0], f[1], f[2], 1.0f));
      const glm::vec3 normal = n * glm::vec3(f[3], f[4], f[5]);
      const glm::vec3 tangent = n * glm::vec3(f[9], f[10], f[11]);
      std::memcpy(o, &p, 12);
      std::memcpy(o + 12, &normal, 12);
      std::memcpy(o + 24, f + 6, 12);  // colour and UV
      std::memcpy(o + 36, &tangent, 12);
      std::memcpy(o + 48, f + 12, 4);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  ReportPerVertex(state);
}
BENCHMARK(BM_TransformVerticesBareGlm);

}  // namespace
