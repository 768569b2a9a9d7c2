#include "Runtime/Filters/Mesh/TransformVertices.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Kernels/VertexTransformKernels.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Filters/Mesh/VertexData.h"

namespace {

constexpr int kChannelBytes[kMeshChannelCount] = {12, 12, 4, 8, 8, 16};
constexpr int kCopiedChannels[] = {kMeshChannelColor, kMeshChannelTexCoord0, kMeshChannelTexCoord1};
constexpr float kSmallestScale = 1e-6f;

float FirstColumnLength(const Matrix4x4f& m) {
  return std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
}

// The kernels' summation order, so that both paths write the same bytes.
void TransformPoint(const float* m, const float* v, float* out) {
  for (int r = 0; r < 3; ++r)
    out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r];
}

void TransformDirection(const float* m, const float* v, float* out) {
  for (int r = 0; r < 3; ++r)
    out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2];
}

// The kernel for the wanted channels when one exists and matches the generic routine: one stream, the
// normal right after the position, the copied channels back to back, and a normal matrix that is M's own.
VertexTransformKernel FindKernel(const VertexChannelSources& s, const Matrix4x4f& matrix,
                                 const uint8_t*& copySource) {
  const uint8_t* position = s.data[kMeshChannelVertex];
  const bool normal = s.data[kMeshChannelNormal] != nullptr;
  const bool tangent = s.data[kMeshChannelTangent] != nullptr;
  if (position == nullptr || (tangent && !normal)) return nullptr;
  if (normal && s.data[kMeshChannelNormal] != position + 12) return nullptr;
  if (normal) {
    const float length = FirstColumnLength(matrix);
    if (length != 1.0f && length > kSmallestScale) return nullptr;
  }
  int copyBytes = 0;
  copySource = nullptr;
  for (int channel : kCopiedChannels) {
    const uint8_t* data = s.data[channel];
    if (data == nullptr) continue;
    if (copySource != nullptr && data != copySource + copyBytes) return nullptr;
    if (copySource == nullptr) copySource = data;
    copyBytes += kChannelBytes[channel];
  }
  const int row = tangent ? 2 : normal ? 1 : 0;
  return VertexTransformKernelTable[6 * row + copyBytes / 4];
}

}  // namespace

VertexChannelSources GetVertexChannelSources(const VertexData& vertices, uint32_t wantedChannels,
                                             bool& multiStream) {
  VertexChannelSources sources;
  multiStream = false;
  for (int channel = 0; channel < kMeshChannelCount; ++channel) {
    if ((wantedChannels & (1u << channel)) == 0 || !vertices.HasChannel(channel)) continue;
    sources.data[channel] = vertices.GetChannelPointer(channel);
    sources.stride[channel] = vertices.GetChannelStride(channel);
    if (vertices.GetChannel(channel).stream != 0) multiStream = true;
  }
  return sources;
}

size_t GetPackedVertexSize(const VertexChannelSources& sources) {
  size_t size = 0;
  for (int channel = 0; channel < kMeshChannelCount; ++channel)
    if (sources.data[channel] != nullptr) size += size_t(kChannelBytes[channel]);
  return size;
}

void TransformVerticesDispatch(const VertexChannelSources& sources, void* destination,
                               const Matrix4x4f& matrix, int count, bool multiStream) {
  const uint8_t* copySource = nullptr;
  const VertexTransformKernel kernel = multiStream ? nullptr : FindKernel(sources, matrix, copySource);
  if (kernel == nullptr || count <= 0) return TransformVertices(sources, destination, matrix, count);
  const uint8_t* begin = sources.data[kMeshChannelVertex];
  const int stride = sources.stride[kMeshChannelVertex];
  kernel(begin, begin + size_t(count) * size_t(stride), copySource, matrix, destination, stride,
         sources.data[kMeshChannelTangent]);
}

void TransformVertices(const VertexChannelSources& sources, void* destination, const Matrix4x4f& matrix,
                       int count) {
  float normalMatrix[16];
  std::memcpy(normalMatrix, matrix.m_Data, sizeof(normalMatrix));
  const float length = FirstColumnLength(matrix);
  if (length > kSmallestScale)
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
      normalMatrix[i] = matrix.m_Data[i] / length;

  auto* out = static_cast<uint8_t*>(destination);
  for (int v = 0; v < count; ++v) {
    const auto source = [&](int channel) {
      return sources.data[channel] + size_t(v) * size_t(sources.stride[channel]);
    };
    for (int channel = 0; channel < kMeshChannelCount; ++channel) {
      if (sources.data[channel] == nullptr) continue;
      const bool direction = channel == kMeshChannelNormal || channel == kMeshChannelTangent;
      if (channel != kMeshChannelVertex && !direction) {
        std::memcpy(out, source(channel), size_t(kChannelBytes[channel]));
        out += kChannelBytes[channel];
        continue;
      }
      float in[4];
      std::memcpy(in, source(channel), size_t(kChannelBytes[channel]));
      float result[3];
      if (direction)
        TransformDirection(normalMatrix, in, result);
      else
        TransformPoint(matrix.m_Data, in, result);
      std::memcpy(out, result, sizeof(result));
      out += sizeof(result);
      if (channel == kMeshChannelTangent) {
        std::memcpy(out, &in[3], sizeof(float));
        out += sizeof(float);
      }
    }
  }
}

void TransformPackedVertices(void* destination, const Matrix4x4f& matrix, const void* begin, const void* end,
                             int stride, bool hasNormals, bool hasTangents) {
  // Tangents come only after normals in such runs.
  const int row = hasNormals ? (hasTangents ? 2 : 1) : 0;
  const auto* tangents = row == 2 ? static_cast<const uint8_t*>(begin) + 24 : nullptr;
  VertexTransformKernelTable[6 * row](begin, end, nullptr, matrix, destination, stride, tangents);
}
