#pragma once

#include <cstddef>

#include "Runtime/Core/Math/PackedBitVector.h"

class Mesh;

// A mesh stored compressed: every attribute quantised into packed bit vectors.
struct CompressedMesh {
  static const char* GetTypeString() { return "CompressedMesh"; }
  static constexpr size_t kMinimumBinarySize =
      5 * PackedFloatVector::kMinimumBinarySize + 6 * PackedIntVector::kMinimumBinarySize;

  PackedFloatVector m_Vertices;
  PackedFloatVector m_UV;
  PackedFloatVector m_BindPoses;
  PackedFloatVector m_Normals;
  PackedFloatVector m_Tangents;
  PackedIntVector m_Weights;
  PackedIntVector m_NormalSigns;
  PackedIntVector m_TangentSigns;
  PackedIntVector m_BoneIndices;
  PackedIntVector m_Triangles;
  PackedIntVector m_Colors;

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(m_Vertices, "m_Vertices");
    transfer.Transfer(m_UV, "m_UV");
    transfer.Transfer(m_BindPoses, "m_BindPoses");
    transfer.Transfer(m_Normals, "m_Normals");
    transfer.Transfer(m_Tangents, "m_Tangents");
    transfer.Transfer(m_Weights, "m_Weights");
    transfer.Transfer(m_NormalSigns, "m_NormalSigns");
    transfer.Transfer(m_TangentSigns, "m_TangentSigns");
    transfer.Transfer(m_BoneIndices, "m_BoneIndices");
    transfer.Transfer(m_Triangles, "m_Triangles");
    transfer.Transfer(m_Colors, "m_Colors");
  }
};

// Compression levels 1 (low) to 3 (high) pick the base bit sizes of positions, UVs and normals.
class MeshCompressor {
 public:
  static void Compress(CompressedMesh& record, const Mesh& mesh, int level);
  // Rebuilds the mesh's indices, vertices, bind poses and bone weights from the record. Records from files
  // whose vectors disagree with the vertex count (or are short of data) are refused with an error and leave
  // the mesh without vertices.
  static bool Expand(const CompressedMesh& record, Mesh& mesh);
};
