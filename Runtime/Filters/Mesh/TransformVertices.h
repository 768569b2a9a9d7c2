#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Matrix4x4f;
class VertexData;

// Where each channel of a run of vertices is read: a pointer (null: the channel is not wanted) and its
// stream's stride.
struct VertexChannelSources {
  const uint8_t* data[kMeshChannelCount] = {};
  int stride[kMeshChannelCount] = {};
};

// The wanted channels of the vertex data that it has; multiStream tells whether any lies outside stream 0.
VertexChannelSources GetVertexChannelSources(const VertexData& vertices, uint32_t wantedChannels,
                                             bool& multiStream);

// Bytes of one packed output vertex: position 12, normal 12, colour 4, each UV set 8, tangent 16.
size_t GetPackedVertexSize(const VertexChannelSources& sources);

// Transforms count vertices into world space, packed in channel order (tangent last): positions by M as
// points, normals and tangents by M's 3x3 divided by the length of its first column (a uniform scale drops
// out; nothing is normalised), colours and UVs copied. Uses the vectorised kernels where they give the same
// bytes, the generic routine otherwise.
void TransformVerticesDispatch(const VertexChannelSources& sources, void* destination,
                               const Matrix4x4f& matrix, int count, bool multiStream);
void TransformVertices(const VertexChannelSources& sources, void* destination, const Matrix4x4f& matrix,
                       int count);
// An interleaved run whose position comes first, then the normal, then the tangent, as flagged.
void TransformPackedVertices(void* destination, const Matrix4x4f& matrix, const void* begin, const void* end,
                             int stride, bool hasNormals, bool hasTangents);
