#include "Runtime/Core/Kernels/SkinningKernels.h"

#include <cstddef>
#include <cstring>

#include "Runtime/Core/Kernels/Internal/MatrixColumns.h"
#include "Runtime/Core/Math/Matrix4x4.h"

using namespace KernelsInternal;

namespace {

constexpr uintptr_t kSkinningPrefetchAhead = 256;

// channels: 1 position, 2 position and normal, 3 position, normal and tangent.
constexpr int VertexRecordBytes(int channels) {
  return channels == 1 ? 12 : channels == 2 ? 24 : 40;
}
constexpr int InfluenceRecordBytes(int bonesPerVertex) {
  return bonesPerVertex == 1 ? 4 : bonesPerVertex * 8;
}

// Forced inline: returned through memory, the blended matrix costs a store and reload per column.
template <int kBonesPerVertex>
[[gnu::always_inline]] inline MatrixColumns BlendedMatrix(const Matrix4x4f* bones, const uint8_t* influence) {
  if constexpr (kBonesPerVertex == 1) {
    return LoadColumns(bones[LoadInt32(influence)].m_Data);
  } else {
    constexpr size_t kIndicesOffset = static_cast<size_t>(kBonesPerVertex) * 4;
    const float* bone[kBonesPerVertex];
    Float4 weight[kBonesPerVertex];
    for (size_t b = 0; b < kBonesPerVertex; ++b) {
      bone[b] = bones[LoadInt32(influence + kIndicesOffset + 4 * b)].m_Data;
      weight[b] = Float4::Splat(LoadFloat(influence + 4 * b));
    }
    MatrixColumns blend;
    for (int c = 0; c < 4; ++c) {
      blend.column[c] = Float4::Load(bone[0] + 4 * c) * weight[0];
      for (int b = 1; b < kBonesPerVertex; ++b)
        blend.column[c] = blend.column[c] + Float4::Load(bone[b] + 4 * c) * weight[b];
    }
    return blend;
  }
}

// The next vertex's bone is fetched while this one is transformed; with more bones the influence records
// themselves are large enough to be worth fetching ahead.
template <int kBonesPerVertex>
void PrefetchNext(const Matrix4x4f* bones, const uint8_t* influence, bool hasNext) {
  if constexpr (kBonesPerVertex == 1) {
    if (hasNext) Prefetch(bones, static_cast<uintptr_t>(LoadInt32(influence + 4)) * sizeof(Matrix4x4f));
  } else if constexpr (kBonesPerVertex == 4) {
    Prefetch(influence, kSkinningPrefetchAhead);
  }
}

template <int kBonesPerVertex, int kChannels>
void Skin(const Matrix4x4f* bones, const void* inBegin, const void* inEnd, const void* influences,
          void* output) {
  constexpr int kRecordBytes = VertexRecordBytes(kChannels);
  constexpr int kInfluenceBytes = InfluenceRecordBytes(kBonesPerVertex);
  const size_t count = RecordCount(inBegin, inEnd, kRecordBytes);
  const auto* in = static_cast<const uint8_t*>(inBegin);
  const auto* influenceRecords = static_cast<const uint8_t*>(influences);
  auto* out = static_cast<uint8_t*>(output);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* vertex = in + i * kRecordBytes;
    const uint8_t* influence = influenceRecords + i * kInfluenceBytes;
    uint8_t* skinned = out + i * kRecordBytes;
    Prefetch(vertex, kSkinningPrefetchAhead);
    PrefetchNext<kBonesPerVertex>(bones, influence, i + 1 < count);
    const MatrixColumns m = BlendedMatrix<kBonesPerVertex>(bones, influence);
    // Each field is read before its own output is written, so skinning in place is safe.
    TransformPoint(m, vertex).Store3(skinned);
    if constexpr (kChannels >= 2) TransformDirection(m, vertex + 12).Store3(skinned + 12);
    if constexpr (kChannels >= 3) {
      const float tangentW = LoadFloat(vertex + 36);
      TransformDirection(m, vertex + 24).Store3(skinned + 24);
      std::memcpy(skinned + 36, &tangentW, sizeof(tangentW));
    }
  }
}

}  // namespace

#define ORVEX_DEFINE_SKINNING_KERNEL(name, bonesPerVertex, channels)                                 \
  void name(const Matrix4x4f* bones, const void* inBegin, const void* inEnd, const void* influences, \
            void* output) {                                                                          \
    Skin<(bonesPerVertex), (channels)>(bones, inBegin, inEnd, influences, output);                   \
  }
ORVEX_SKINNING_KERNELS(ORVEX_DEFINE_SKINNING_KERNEL)
#undef ORVEX_DEFINE_SKINNING_KERNEL
