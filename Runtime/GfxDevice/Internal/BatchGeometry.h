#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceRecords.h"
#include "Runtime/GfxDevice/VBO.h"

class Matrix4x4f;

// The geometry helpers of the device base's batching and immediate shapes.

// The index range [firstIndexByte / 2, + count) of a mesh's indices, or null when it lies outside them.
const uint16_t* SourceIndexRange(const IndexBufferData& indices, int firstIndexByte, int count);

// Appends `count` indices, each plus `rebase`, at destination[written]. Strips are joined to what came
// before by two degenerate indices (the last index written, then the first new one) and an odd count gets
// its last index repeated, so the next mesh keeps the winding. A mesh that would pass `capacity` is left
// out whole. Returns the indices written.
uint32_t CopyBatchIndicesWithOffset(uint16_t* destination, uint32_t written, uint32_t capacity,
                                    const uint16_t* source, int count, int rebase, bool strip,
                                    bool joinPrevious);

// Transforms vertices [firstVertex, + count) of a mesh into packed records of the channels in channelMask
// (default sizes, channel order): positions as points, normals and tangents as directions, others copied.
// Channels the mesh lacks, or whose data lies outside its buffer, are written as zeros.
void TransformBatchMeshVertices(uint8_t* destination, const Matrix4x4f& matrix,
                                const VertexBufferData& source, uint32_t firstVertex, uint32_t count,
                                uint32_t channelMask);

// Writes a sprite's vertices as packed records of channelMask: transformed position, the matrix's -Z axis as
// normal, the sprite colour, its uv in both coordinate sets and the matrix's X axis (w = -1) as tangent.
void FillSpriteBatchGeometry(uint8_t* destination, const Matrix4x4f& matrix, const SpriteBatchData& sprite,
                             uint32_t channelMask);

// The built-in immediate shapes: corners on the unit shape, scaled by radius × size.
struct ImmediateShapeGeometry {
  int primitive;
  float radius;
  int vertexCount;
  const float (*corners)[3];
  const uint8_t* indices;
};
// Shape 0 the cube (24 quad vertices), 1 the sphere (a dodecahedron, 108 triangle vertices); null otherwise.
const ImmediateShapeGeometry* GetImmediateShapeGeometry(int shape);
