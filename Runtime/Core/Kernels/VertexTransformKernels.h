#pragma once

#include <cstdint>

class Matrix4x4f;

// Vertex kernels for batching: they transform the vertices of several meshes or sprites into one packed
// vertex buffer. Points are transformed as M·(p, 1), directions as M·(d, 0); only x, y and z are stored (no
// perspective divide, nothing is normalised). Every kernel writes exactly its output records, packed and in
// order, and nothing after the last one; an empty input range writes nothing.

// Strided vertex transform. The three input pointers advance together by stride bytes, one vertex at a time,
// for every vertex that starts before inEnd:
// - at the input: the position (3 floats) and, for the rows with normals, the normal (3 floats) right after;
// - at copySource: k bytes copied unchanged (copySource is not read when k is 0);
// - at tangentSource (row 2 only): the tangent (4 floats); x, y, z are transformed as a direction, w copied.
// Output record: position (12 bytes), normal (12, rows 1 and 2), the k copied bytes, tangent (16, row 2).
// stride must be positive when the range is not empty.
using VertexTransformKernel = void (*)(const void* inBegin, const void* inEnd, const void* copySource,
                                       const Matrix4x4f& matrix, void* output, int stride,
                                       const void* tangentSource);

// The kernels row by row, (name, row, k): row 0 position, row 1 position and normal, row 2 position, normal
// and tangent; k the bytes copied between normal and tangent. The batching picks k from the channels that
// lie there in the engine's channel order: a 32-bit colour is 4 bytes, each 2-float texture coordinate set 8.
#define ORVEX_VERTEX_TRANSFORM_KERNELS(X)           \
  X(TransformVerticesPos, 0, 0)                     \
  X(TransformVerticesPosCopy4, 0, 4)                \
  X(TransformVerticesPosCopy8, 0, 8)                \
  X(TransformVerticesPosCopy12, 0, 12)              \
  X(TransformVerticesPosCopy16, 0, 16)              \
  X(TransformVerticesPosCopy20, 0, 20)              \
  X(TransformVerticesPosNormal, 1, 0)               \
  X(TransformVerticesPosNormalCopy4, 1, 4)          \
  X(TransformVerticesPosNormalCopy8, 1, 8)          \
  X(TransformVerticesPosNormalCopy12, 1, 12)        \
  X(TransformVerticesPosNormalCopy16, 1, 16)        \
  X(TransformVerticesPosNormalCopy20, 1, 20)        \
  X(TransformVerticesPosNormalTangent, 2, 0)        \
  X(TransformVerticesPosNormalTangentCopy4, 2, 4)   \
  X(TransformVerticesPosNormalTangentCopy8, 2, 8)   \
  X(TransformVerticesPosNormalTangentCopy12, 2, 12) \
  X(TransformVerticesPosNormalTangentCopy16, 2, 16) \
  X(TransformVerticesPosNormalTangentCopy20, 2, 20)

#define ORVEX_DECLARE_VERTEX_TRANSFORM_KERNEL(name, row, copyBytes)                                   \
  void name(const void* inBegin, const void* inEnd, const void* copySource, const Matrix4x4f& matrix, \
            void* output, int stride, const void* tangentSource);
ORVEX_VERTEX_TRANSFORM_KERNELS(ORVEX_DECLARE_VERTEX_TRANSFORM_KERNEL)
#undef ORVEX_DECLARE_VERTEX_TRANSFORM_KERNEL

// The kernels above in the same order: index = 6·row + k/4.
constexpr int kVertexTransformKernelCount = 18;
extern const VertexTransformKernel VertexTransformKernelTable[kVertexTransformKernelCount];

// Sprite vertex kernels: input records of 20 bytes {x, y, z, u, v}. The output record is the transformed
// position, then (as the name lists them) the normal, the colour word, u v, and the tangent. The normal is
// the matrix's third column negated (the transformed -Z axis), the tangent its first column with w = -1, and
// the colour is the given word for every vertex. 24-byte records: position, colour, u v.
void TransformSpriteVerticesPosColorUV(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix,
                                       void* output, uint32_t color);
// 36-byte records: position, normal, colour, u v.
void TransformSpriteVerticesPosNormalColorUV(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix,
                                             void* output, uint32_t color);
// 52-byte records: position, normal, colour, u v, tangent.
void TransformSpriteVerticesPosNormalColorUVTangent(const void* inBegin, const void* inEnd,
                                                    const Matrix4x4f& matrix, void* output, uint32_t color);
