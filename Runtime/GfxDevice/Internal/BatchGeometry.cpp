#include "Runtime/GfxDevice/Internal/BatchGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Kernels/VertexTransformKernels.h"
#include "Runtime/Core/Math/Matrix4x4.h"

namespace {

struct ChannelSource {
  const uint8_t* data;
  uint32_t stride;
};

// The channel's first vertex in the mesh's data, or null when the channel is absent or its range lies
// outside the buffer the mesh handed over.
ChannelSource FindChannel(const VertexBufferData& source, int channel, uint32_t firstVertex, uint32_t count) {
  const ChannelInfo& info = source.channels[channel];
  if (!info.IsValid() || info.stream >= kMaxVertexStreams || source.buffer == nullptr) return {nullptr, 0};
  const StreamInfo& stream = source.streams[info.stream];
  const uint64_t start = uint64_t{stream.offset} + info.offset + uint64_t{firstVertex} * stream.stride;
  const uint64_t end =
      count == 0 ? start : start + uint64_t{count - 1} * stream.stride + GetDefaultChannelSize(channel);
  if (end > source.bufferSize) return {nullptr, 0};
  return {source.buffer + start, stream.stride};
}

void CopyStrided(uint8_t* out, uint32_t outStride, const uint8_t* in, uint32_t inStride, uint32_t bytes,
                 uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    std::memcpy(out + size_t{i} * outStride, in + size_t{i} * inStride, bytes);
}

void ZeroStrided(uint8_t* out, uint32_t outStride, uint32_t bytes, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    std::memset(out + size_t{i} * outStride, 0, bytes);
}

void WriteFloats(uint8_t* out, const float* values, int count) {
  std::memcpy(out, values, sizeof(float) * static_cast<size_t>(count));
}

}  // namespace

const uint16_t* SourceIndexRange(const IndexBufferData& indices, int firstIndexByte, int count) {
  if (indices.indices == nullptr || firstIndexByte < 0 || count < 0) return nullptr;
  const uint64_t first = static_cast<uint64_t>(firstIndexByte) / sizeof(uint16_t);
  if (first + static_cast<uint64_t>(count) > indices.count) return nullptr;
  return indices.indices + first;
}

uint32_t CopyBatchIndicesWithOffset(uint16_t* destination, uint32_t written, uint32_t capacity,
                                    const uint16_t* source, int count, int rebase, bool strip,
                                    bool joinPrevious) {
  if (count <= 0 || destination == nullptr) return 0;
  const bool join = strip && joinPrevious && written > 0;
  const bool repeatLast = strip && (count % 2) != 0;
  const uint64_t needed = uint64_t(count) + (join ? 2 : 0) + (repeatLast ? 1 : 0);
  if (written > capacity || needed > capacity - written) return 0;
  uint16_t* out = destination + written;
  const auto rebased = [rebase](uint16_t index) { return static_cast<uint16_t>(index + rebase); };
  if (join) {
    *out++ = destination[written - 1];
    *out++ = rebased(source[0]);
  }
  for (int i = 0; i < count; ++i)
    *out++ = rebased(source[i]);
  if (repeatLast) *out++ = rebased(source[count - 1]);
  return static_cast<uint32_t>(needed);
}

void TransformBatchMeshVertices(uint8_t* destination, const Matrix4x4f& matrix,
                                const VertexBufferData& source, uint32_t firstVertex, uint32_t count,
                                uint32_t channelMask) {
  const uint32_t stride = static_cast<uint32_t>(GetDefaultVertexStride(channelMask));
  uint32_t offset = 0;
  for (int channel = 0; channel < kMeshChannelCount; ++channel) {
    if ((channelMask & (1u << channel)) == 0) continue;
    const uint32_t size = static_cast<uint32_t>(GetDefaultChannelSize(channel));
    uint8_t* out = destination + offset;
    offset += size;
    const ChannelSource in = FindChannel(source, channel, firstVertex, count);
    if (in.data == nullptr) {
      ZeroStrided(out, stride, size, count);
      continue;
    }
    switch (channel) {
      case kMeshChannelVertex:
        TransformPoints3x4(matrix, in.data, in.stride, out, stride, static_cast<int>(count));
        break;
      case kMeshChannelNormal:
        TransformDirections3x3(matrix, in.data, in.stride, out, stride, static_cast<int>(count));
        break;
      case kMeshChannelTangent:
        TransformDirections3x3(matrix, in.data, in.stride, out, stride, static_cast<int>(count));
        CopyStrided(out + 12, stride, in.data + 12, in.stride, sizeof(float), count);
        break;
      default:
        CopyStrided(out, stride, in.data, in.stride, size, count);
        break;
    }
  }
}

void FillSpriteBatchGeometry(uint8_t* destination, const Matrix4x4f& matrix, const SpriteBatchData& sprite,
                             uint32_t channelMask) {
  constexpr uint32_t kSpriteRecordBytes = 20;
  const uint8_t* in = static_cast<const uint8_t*>(sprite.vertices);
  if (in == nullptr || sprite.vertexCount <= 0) return;
  const uint32_t count = static_cast<uint32_t>(sprite.vertexCount);
  const float normal[3] = {-matrix.Get(0, 2), -matrix.Get(1, 2), -matrix.Get(2, 2)};
  const float tangent[4] = {matrix.Get(0, 0), matrix.Get(1, 0), matrix.Get(2, 0), -1.0f};
  const uint32_t stride = static_cast<uint32_t>(GetDefaultVertexStride(channelMask));
  uint32_t offset = 0;
  for (int channel = 0; channel < kMeshChannelCount; ++channel) {
    if ((channelMask & (1u << channel)) == 0) continue;
    uint8_t* out = destination + offset;
    offset += static_cast<uint32_t>(GetDefaultChannelSize(channel));
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t* vertex = out + size_t{i} * stride;
      const uint8_t* record = in + size_t{i} * kSpriteRecordBytes;
      switch (channel) {
        case kMeshChannelVertex:
          TransformPoints3x4(matrix, record, 0, vertex, 0, 1);
          break;
        case kMeshChannelNormal:
          WriteFloats(vertex, normal, 3);
          break;
        case kMeshChannelColor:
          std::memcpy(vertex, &sprite.color, sizeof(sprite.color));
          break;
        case kMeshChannelTangent:
          WriteFloats(vertex, tangent, 4);
          break;
        default:
          std::memcpy(vertex, record + 12, 8);
          break;
      }
    }
  }
}

namespace {

constexpr float kCubeCorners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                      {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
// Six faces of four corners, counter-clockwise seen from outside.
constexpr uint8_t kCubeFaces[24] = {4, 5, 6, 7, 1, 0, 3, 2, 0, 4, 7, 3, 5, 1, 2, 6, 7, 6, 2, 3, 0, 1, 5, 4};

constexpr float kDodecahedronCorners[20][3] = {
    {0.607f, 0, 0.795f},         {0.188f, 0.577f, 0.795f},   {-0.491f, 0.357f, 0.795f},
    {-0.491f, -0.357f, 0.795f},  {0.188f, -0.577f, 0.795f},  {0.982f, 0, 0.188f},
    {0.795f, 0.577f, -0.188f},   {0.304f, 0.934f, 0.188f},   {-0.304f, 0.934f, -0.188f},
    {-0.795f, 0.577f, 0.188f},   {-0.982f, 0, -0.188f},      {-0.795f, -0.577f, 0.188f},
    {-0.304f, -0.934f, -0.188f}, {0.304f, -0.934f, 0.188f},  {0.795f, -0.577f, -0.188f},
    {0.491f, 0.357f, -0.795f},   {-0.188f, 0.577f, -0.795f}, {-0.607f, 0, -0.795f},
    {-0.188f, -0.577f, -0.795f}, {0.491f, -0.357f, -0.795f}};
constexpr size_t kDodecahedronFaces = 12;
constexpr size_t kPentagonFanVertices = 9;

using Vec3 = std::array<float, 3>;

Vec3 Corner(int index) {
  return {kDodecahedronCorners[index][0], kDodecahedronCorners[index][1], kDodecahedronCorners[index][2]};
}

float Dot(const Vec3& a, const Vec3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec3 Sub(const Vec3& a, const Vec3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// The 12 pentagons: each face's outward normal is the direction of the corners' centroid; a corner belongs
// to the face when it lies on the face's plane. Corners are ordered counter-clockwise around the normal and
// each face becomes a fan of three triangles.
std::array<uint8_t, kDodecahedronFaces * kPentagonFanVertices> BuildDodecahedronFans() {
  std::vector<std::array<int, 5>> faces;
  for (int a = 0; a < 20; ++a)
    for (int b = a + 1; b < 20; ++b)
      for (int c = b + 1; c < 20; ++c) {
        const Vec3 normal = Cross(Sub(Corner(b), Corner(a)), Sub(Corner(c), Corner(a)));
        const float distance = Dot(normal, Corner(a));
        std::array<int, 5> members{};
        int onPlane = 0;
        bool separating = true;
        for (int i = 0; i < 20 && separating; ++i) {
          const float side = Dot(normal, Corner(i)) - distance;
          if (std::fabs(side) < 2e-3f * std::sqrt(Dot(normal, normal))) {
            if (onPlane < 5) members[onPlane] = i;
            ++onPlane;
          } else if (side * distance > 0) {
            separating = false;
          }
        }
        if (!separating || onPlane != 5) continue;
        if (std::find(faces.begin(), faces.end(), members) == faces.end()) faces.push_back(members);
      }
  std::array<uint8_t, kDodecahedronFaces * kPentagonFanVertices> fans{};
  for (size_t face = 0; face < faces.size() && face < kDodecahedronFaces; ++face) {
    Vec3 center{0, 0, 0};
    for (int corner : faces[face])
      for (int axis = 0; axis < 3; ++axis)
        center[axis] += Corner(corner)[axis] / 5.0f;
    const Vec3 reference = Sub(Corner(faces[face][0]), center);
    const Vec3 side = Cross(center, reference);
    std::array<int, 5> ordered = faces[face];
    const auto angle = [&](int corner) {
      const Vec3 offset = Sub(Corner(corner), center);
      return std::atan2(Dot(offset, side), Dot(offset, reference));
    };
    std::sort(ordered.begin(), ordered.end(), [&](int a, int b) { return angle(a) < angle(b); });
    for (int triangle = 0; triangle < 3; ++triangle) {
      uint8_t* out = &fans[face * kPentagonFanVertices + static_cast<size_t>(triangle) * 3];
      out[0] = static_cast<uint8_t>(ordered[0]);
      out[1] = static_cast<uint8_t>(ordered[triangle + 1]);
      out[2] = static_cast<uint8_t>(ordered[triangle + 2]);
    }
  }
  return fans;
}

}  // namespace

const ImmediateShapeGeometry* GetImmediateShapeGeometry(int shape) {
  static const auto kSphereFans = BuildDodecahedronFans();
  static const ImmediateShapeGeometry kShapes[2] = {
      {kPrimitiveQuads, 1.0f, 24, kCubeCorners, kCubeFaces},
      {kPrimitiveTriangles, 1.258408f, static_cast<int>(kDodecahedronFaces * kPentagonFanVertices),
       kDodecahedronCorners, kSphereFans.data()}};
  return shape == 0 || shape == 1 ? &kShapes[shape] : nullptr;
}
