// Stripify of a 128 x 128 quad grid (32,768 triangles) against meshoptimizer's stripifier on the same list.
// Reported per triangle; the strip lengths are reported as counters.
#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <cstdint>
#include <vector>

#include "Runtime/Shaders/Strips/TriangleStrips.h"

namespace {

constexpr uint32_t kGridSide = 128;

std::vector<uint32_t> Grid() {
  std::vector<uint32_t> indices;
  for (uint32_t y = 0; y < kGridSide; ++y) {
    for (uint32_t x = 0; x < kGridSide; ++x) {
      const uint32_t a = y * (kGridSide + 1) + x, b = a + 1, c = a + kGridSide + 1, d = c + 1;
      indices.insert(indices.end(), {a, b, c, c, b, d});
    }
  }
  return indices;
}

void ReportPerTriangle(benchmark::State& state, size_t indexCount, size_t stripLength) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * indexCount / 3));
  state.counters["strip_length"] = static_cast<double>(stripLength);
}

void BM_Stripify(benchmark::State& state) {
  const std::vector<uint32_t> indices = Grid();
  std::vector<uint32_t> strip;
  for (auto _ : state) {
    Stripify(indices.data(), static_cast<int>(indices.size()), strip);
    benchmark::DoNotOptimize(strip.data());
  }
  ReportPerTriangle(state, indices.size(), strip.size());
}
BENCHMARK(BM_Stripify);

void BM_MeshoptStripify(benchmark::State& state) {
  const std::vector<uint32_t> indices = Grid();
  const size_t vertexCount = (kGridSide + 1) * (kGridSide + 1);
  std::vector<uint32_t> strip(meshopt_stripifyBound(indices.size()));
  size_t length = 0;
  for (auto _ : state) {
    length = meshopt_stripify(strip.data(), indices.data(), indices.size(), vertexCount, 0);
    benchmark::DoNotOptimize(strip.data());
  }
  ReportPerTriangle(state, indices.size(), length);
}
BENCHMARK(BM_MeshoptStripify);

}  // namespace
