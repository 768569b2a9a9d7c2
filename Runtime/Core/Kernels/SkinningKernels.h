#pragma once

class Matrix4x4f;

// Skinning kernels: each vertex is transformed by the blend of one, two or four bone matrices,
// B = sum of weight·bones[index] over all 16 elements (the translations are blended too; one bone uses its
// matrix as it is and reads no weight). Then position = xyz of B·(p, 1), normal = xyz of B·(n, 0), tangent =
// xyz of B·(t.xyz, 0) with w copied. Nothing is normalised and the weights are used as given.
//
// Input and output records have the same packed layout: position (3 floats), then normal (3 floats), then
// tangent (4 floats), as far as the kernel has them: 12, 24 or 40 bytes. Every record that starts before
// inEnd is skinned; nothing is written after the last output record, and in-place skinning (output = inBegin)
// is allowed. Influence records, one per vertex:
// - 1 bone: the bone index (int32);
// - 2 bones: weights w0, w1 (floats), then indices i0, i1 (int32): 16 bytes;
// - 4 bones: weights w0..w3 (floats), then indices i0..i3 (int32): 32 bytes.
// The caller guarantees that every index names one of its bone matrices. Bone matrices are best 16-byte
// aligned, position-and-normal and tangent records 8-byte aligned and 4-bone influences 16-byte aligned, but
// the kernels read and write correctly at any alignment.
//
// There is no kernel for tangents without normals; callers use their general code for that case.
#define ORVEX_SKINNING_KERNELS(X)             \
  X(SkinVertices1BonePos, 1, 1)               \
  X(SkinVertices1BonePosNormal, 1, 2)         \
  X(SkinVertices1BonePosNormalTangent, 1, 3)  \
  X(SkinVertices2BonesPos, 2, 1)              \
  X(SkinVertices2BonesPosNormal, 2, 2)        \
  X(SkinVertices2BonesPosNormalTangent, 2, 3) \
  X(SkinVertices4BonesPos, 4, 1)              \
  X(SkinVertices4BonesPosNormal, 4, 2)        \
  X(SkinVertices4BonesPosNormalTangent, 4, 3)

#define ORVEX_DECLARE_SKINNING_KERNEL(name, bonesPerVertex, channels)                                \
  void name(const Matrix4x4f* bones, const void* inBegin, const void* inEnd, const void* influences, \
            void* output);
ORVEX_SKINNING_KERNELS(ORVEX_DECLARE_SKINNING_KERNEL)
#undef ORVEX_DECLARE_SKINNING_KERNEL
