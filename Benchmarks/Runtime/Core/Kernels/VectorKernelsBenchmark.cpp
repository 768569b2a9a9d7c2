// The vector kernels against plain scalar loops over the same data: batching transforms of 10k and 100k
// vertices, and skinning by 1, 2 and 4 bones. Reported per vertex.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Runtime/Core/Kernels/SkinningKernels.h"
#include "Runtime/Core/Kernels/VertexTransformKernels.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Tests/Runtime/Core/Kernels/KernelTestData.h"
#include "Tests/Runtime/Core/Kernels/ScalarKernels.h"

namespace {

constexpr int kBoneCount = 32;

void ReportPerVertex(benchmark::State& state, size_t vertices) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * vertices));
  state.counters["ns_per_vertex"] =
      benchmark::Counter(static_cast<double>(state.iterations() * vertices),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A batching source: position (and for row 2 normal, colour and one UV set, tangent) interleaved.
struct TransformSetup {
  int row, copyBytes, stride, copyOffset, tangentOffset, recordBytes;
};
constexpr TransformSetup kPositionOnly = {0, 0, 12, 12, 12, 12};
constexpr TransformSetup kFullVertex = {2, 12, 52, 24, 36, 52};

void TransformVertices(benchmark::State& state, const TransformSetup& setup, bool scalar) {
  const size_t count = static_cast<size_t>(state.range(0));
  std::mt19937 random(1);
  const Matrix4x4f matrix = KernelTestData::RandomMatrix(random);
  const std::vector<uint8_t> input = KernelTestData::RandomFloatBytes(count * setup.stride, random);
  std::vector<uint8_t> output(count * setup.recordBytes);
  const uint8_t* begin = input.data();
  const VertexTransformKernel kernel = VertexTransformKernelTable[6 * setup.row + setup.copyBytes / 4];
  for (auto _ : state) {
    if (scalar)
      ScalarKernels::TransformVertices(setup.row, setup.copyBytes, begin, count, begin + setup.copyOffset,
                                       matrix.m_Data, output.data(), setup.stride,
                                       begin + setup.tangentOffset);
    else
      kernel(begin, begin + input.size(), begin + setup.copyOffset, matrix, output.data(), setup.stride,
             begin + setup.tangentOffset);
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  ReportPerVertex(state, count);
}

void BM_TransformPositionsKernel(benchmark::State& state) {
  TransformVertices(state, kPositionOnly, false);
}
void BM_TransformPositionsScalar(benchmark::State& state) {
  TransformVertices(state, kPositionOnly, true);
}
void BM_TransformFullVerticesKernel(benchmark::State& state) {
  TransformVertices(state, kFullVertex, false);
}
void BM_TransformFullVerticesScalar(benchmark::State& state) {
  TransformVertices(state, kFullVertex, true);
}

using SkinKernel = void (*)(const Matrix4x4f*, const void*, const void*, const void*, void*);

// Position, normal and tangent records (40 bytes), the common skinned-mesh layout.
void SkinVertices(benchmark::State& state, int bonesPerVertex, SkinKernel kernel) {
  const size_t count = static_cast<size_t>(state.range(0));
  std::mt19937 random(2);
  std::vector<Matrix4x4f> bones;
  bones.reserve(kBoneCount);
  for (int i = 0; i < kBoneCount; ++i)
    bones.push_back(KernelTestData::RandomMatrix(random));
  const std::vector<uint8_t> input = KernelTestData::RandomFloatBytes(count * 40, random);
  const std::vector<uint8_t> influences =
      KernelTestData::RandomInfluences(bonesPerVertex, count, kBoneCount, random);
  std::vector<uint8_t> output(input.size());
  for (auto _ : state) {
    if (kernel == nullptr)
      ScalarKernels::SkinVertices(bonesPerVertex, 3, bones.data(), input.data(), count, influences.data(),
                                  output.data());
    else
      kernel(bones.data(), input.data(), input.data() + input.size(), influences.data(), output.data());
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  ReportPerVertex(state, count);
}

void BM_Skin1BoneKernel(benchmark::State& state) {
  SkinVertices(state, 1, SkinVertices1BonePosNormalTangent);
}
void BM_Skin1BoneScalar(benchmark::State& state) {
  SkinVertices(state, 1, nullptr);
}
void BM_Skin2BonesKernel(benchmark::State& state) {
  SkinVertices(state, 2, SkinVertices2BonesPosNormalTangent);
}
void BM_Skin2BonesScalar(benchmark::State& state) {
  SkinVertices(state, 2, nullptr);
}
void BM_Skin4BonesKernel(benchmark::State& state) {
  SkinVertices(state, 4, SkinVertices4BonesPosNormalTangent);
}
void BM_Skin4BonesScalar(benchmark::State& state) {
  SkinVertices(state, 4, nullptr);
}

}  // namespace

BENCHMARK(BM_TransformPositionsKernel)->Arg(10000)->Arg(100000);
BENCHMARK(BM_TransformPositionsScalar)->Arg(10000)->Arg(100000);
BENCHMARK(BM_TransformFullVerticesKernel)->Arg(10000)->Arg(100000);
BENCHMARK(BM_TransformFullVerticesScalar)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Skin1BoneKernel)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Skin1BoneScalar)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Skin2BonesKernel)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Skin2BonesScalar)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Skin4BonesKernel)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Skin4BonesScalar)->Arg(10000)->Arg(100000);
