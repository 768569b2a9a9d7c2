#include "Runtime/Core/Kernels/VertexTransformKernels.h"

#include <cstddef>
#include <cstring>

#include "Runtime/Core/Kernels/Internal/MatrixColumns.h"
#include "Runtime/Core/Math/Matrix4x4.h"

using namespace KernelsInternal;

namespace {

// Batches are walked once, front to back: fetching well ahead hides the memory latency of the next vertices.
constexpr uintptr_t kVertexPrefetchAhead = 512;
constexpr int kSpriteInputBytes = 20;

enum VertexRow { kRowPosition = 0, kRowPositionNormal = 1, kRowPositionNormalTangent = 2 };

template <int kRow, int kCopyBytes>
void TransformStrided(const void* inBegin, const void* inEnd, [[maybe_unused]] const void* copySource,
                      const Matrix4x4f& matrix, void* output, int stride,
                      [[maybe_unused]] const void* tangentSource) {
  const size_t count = RecordCount(inBegin, inEnd, stride);
  const MatrixColumns m = LoadColumns(matrix.m_Data);
  const auto* in = static_cast<const uint8_t*>(inBegin);
  auto* out = static_cast<uint8_t*>(output);
  // Offsets rather than advancing pointers: the copy and tangent pointers sit inside a vertex, so stepping
  // them past the last one would leave the buffer.
  for (size_t i = 0; i < count; ++i) {
    const size_t offset = i * static_cast<size_t>(stride);
    const uint8_t* vertex = in + offset;
    Prefetch(vertex, kVertexPrefetchAhead);
    TransformPoint(m, vertex).Store3(out);
    out += 12;
    if constexpr (kRow >= kRowPositionNormal) {
      TransformDirection(m, vertex + 12).Store3(out);
      out += 12;
    }
    if constexpr (kCopyBytes > 0) {
      std::memcpy(out, static_cast<const uint8_t*>(copySource) + offset, kCopyBytes);
      out += kCopyBytes;
    }
    if constexpr (kRow == kRowPositionNormalTangent) {
      const uint8_t* tangent = static_cast<const uint8_t*>(tangentSource) + offset;
      TransformDirection(m, tangent).Store3(out);
      std::memcpy(out + 12, tangent + 12, sizeof(float));
      out += 16;
    }
  }
}

template <bool kNormal, bool kTangent>
void TransformSprite(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix, void* output,
                     uint32_t color) {
  const size_t count = RecordCount(inBegin, inEnd, kSpriteInputBytes);
  const MatrixColumns m = LoadColumns(matrix.m_Data);
  // A sprite is flat: every vertex shares the transformed -Z axis as its normal and the X axis as its
  // tangent.
  const float normal[3] = {-matrix.m_Data[8], -matrix.m_Data[9], -matrix.m_Data[10]};
  const float tangent[4] = {matrix.m_Data[0], matrix.m_Data[1], matrix.m_Data[2], -1.0f};
  const auto* in = static_cast<const uint8_t*>(inBegin);
  auto* out = static_cast<uint8_t*>(output);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* vertex = in + i * kSpriteInputBytes;
    Prefetch(vertex, kVertexPrefetchAhead);
    TransformPoint(m, vertex).Store3(out);
    out += 12;
    if constexpr (kNormal) {
      std::memcpy(out, normal, sizeof(normal));
      out += sizeof(normal);
    }
    std::memcpy(out, &color, sizeof(color));
    out += sizeof(color);
    std::memcpy(out, vertex + 12, 2 * sizeof(float));
    out += 2 * sizeof(float);
    if constexpr (kTangent) {
      std::memcpy(out, tangent, sizeof(tangent));
      out += sizeof(tangent);
    }
  }
}

// The table must stay in row-by-row order, index = 6·row + k/4, because callers index it that way.
#define ORVEX_VERTEX_TRANSFORM_KERNEL_INDEX(name, row, copyBytes) 6 * (row) + (copyBytes) / 4,
constexpr int kListedIndex[] = {ORVEX_VERTEX_TRANSFORM_KERNELS(ORVEX_VERTEX_TRANSFORM_KERNEL_INDEX)};
#undef ORVEX_VERTEX_TRANSFORM_KERNEL_INDEX

constexpr bool KernelListIsInTableOrder() {
  for (int i = 0; i < kVertexTransformKernelCount; ++i)
    if (kListedIndex[i] != i) return false;
  return true;
}
static_assert(sizeof(kListedIndex) / sizeof(kListedIndex[0]) == kVertexTransformKernelCount);
static_assert(KernelListIsInTableOrder());

}  // namespace

#define ORVEX_DEFINE_VERTEX_TRANSFORM_KERNEL(name, row, copyBytes)                                           \
  void name(const void* inBegin, const void* inEnd, const void* copySource, const Matrix4x4f& matrix,        \
            void* output, int stride, const void* tangentSource) {                                           \
    TransformStrided<(row), (copyBytes)>(inBegin, inEnd, copySource, matrix, output, stride, tangentSource); \
  }
ORVEX_VERTEX_TRANSFORM_KERNELS(ORVEX_DEFINE_VERTEX_TRANSFORM_KERNEL)
#undef ORVEX_DEFINE_VERTEX_TRANSFORM_KERNEL

#define ORVEX_VERTEX_TRANSFORM_KERNEL_ENTRY(name, row, copyBytes) &(name),
const VertexTransformKernel VertexTransformKernelTable[kVertexTransformKernelCount] = {
    ORVEX_VERTEX_TRANSFORM_KERNELS(ORVEX_VERTEX_TRANSFORM_KERNEL_ENTRY)};
#undef ORVEX_VERTEX_TRANSFORM_KERNEL_ENTRY

void TransformSpriteVerticesPosColorUV(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix,
                                       void* output, uint32_t color) {
  TransformSprite<false, false>(inBegin, inEnd, matrix, output, color);
}

void TransformSpriteVerticesPosNormalColorUV(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix,
                                             void* output, uint32_t color) {
  TransformSprite<true, false>(inBegin, inEnd, matrix, output, color);
}

void TransformSpriteVerticesPosNormalColorUVTangent(const void* inBegin, const void* inEnd,
                                                    const Matrix4x4f& matrix, void* output, uint32_t color) {
  TransformSprite<true, true>(inBegin, inEnd, matrix, output, color);
}
