#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3.h"

// Primitive kinds of a sub-mesh (also the bit numbers of the topology mask the index upload reports).
enum MeshTopology : int32_t {
  kTopologyTriangles = 0,
  kTopologyTriangleStrip = 1,
  kTopologyQuads = 2,
  kTopologyLines = 3,
  kTopologyLineStrip = 4,
  kTopologyPoints = 5,
};

// Primitives drawn from indexCount indices of the topology; 0 for an unknown one.
int GetPrimitiveCount(int topology, uint32_t indexCount);

// One range of the mesh's index buffer with its own topology and bounds.
struct SubMesh {
  static const char* GetTypeString() { return "SubMesh"; }
  static constexpr size_t kMinimumBinarySize = 44;

  uint32_t firstByte = 0;
  uint32_t indexCount = 0;
  int32_t topology = kTopologyTriangles;
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
  AABB localAABB{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.SetVersion(2);
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    transfer.Transfer(topology, "topology");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
  }
};

// Up to four bones per vertex, weights first.
struct BoneInfluence {
  static const char* GetTypeString() { return "BoneInfluence"; }
  static constexpr size_t kMinimumBinarySize = 32;

  float weight[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  int32_t boneIndex[4] = {0, 0, 0, 0};

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(weight[0], "weight[0]");
    transfer.Transfer(weight[1], "weight[1]");
    transfer.Transfer(weight[2], "weight[2]");
    transfer.Transfer(weight[3], "weight[3]");
    transfer.Transfer(boneIndex[0], "boneIndex[0]");
    transfer.Transfer(boneIndex[1], "boneIndex[1]");
    transfer.Transfer(boneIndex[2], "boneIndex[2]");
    transfer.Transfer(boneIndex[3], "boneIndex[3]");
  }
};

// The two-bone form the skinning kernels read: two weights, then two indices.
struct BoneInfluence2 {
  float weight[2];
  int32_t boneIndex[2];
};

struct BlendShapeVertex {
  static const char* GetTypeString() { return "BlendShapeVertex"; }
  static constexpr size_t kMinimumBinarySize = 40;

  Vector3f vertex{0.0f, 0.0f, 0.0f};
  Vector3f normal{0.0f, 0.0f, 0.0f};
  Vector3f tangent{0.0f, 0.0f, 0.0f};
  uint32_t index = 0;

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(vertex, "vertex");
    transfer.Transfer(normal, "normal");
    transfer.Transfer(tangent, "tangent");
    transfer.Transfer(index, "index");
  }
};

// One shape frame: a range of BlendShapeData::vertices.
struct MeshBlendShape {
  static const char* GetTypeString() { return "MeshBlendShape"; }
  static constexpr size_t kMinimumBinarySize = 12;

  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
  bool hasNormals = false;
  bool hasTangents = false;

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(hasNormals, "hasNormals");
    transfer.Transfer(hasTangents, "hasTangents");
    transfer.Align();
  }
};

// A named channel: a range of frames of BlendShapeData::shapes.
struct MeshBlendShapeChannel {
  static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
  static constexpr size_t kMinimumBinarySize = 16;

  std::string name;
  uint32_t nameHash = 0;
  int32_t frameIndex = 0;
  int32_t frameCount = 0;

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(name, "name");
    transfer.Transfer(nameHash, "nameHash");
    transfer.Transfer(frameIndex, "frameIndex");
    transfer.Transfer(frameCount, "frameCount");
  }
};

struct BlendShapeData {
  static const char* GetTypeString() { return "BlendShapeData"; }
  static constexpr size_t kMinimumBinarySize = 16;

  std::vector<BlendShapeVertex> vertices;
  std::vector<MeshBlendShape> shapes;
  std::vector<MeshBlendShapeChannel> channels;
  std::vector<float> fullWeights;

  // "" for an index outside the channels.
  const char* GetChannelName(int index) const;
  // The first channel with the name (compared byte for byte) or hash; -1 when none has it.
  int GetChannelIndex(const char* name) const;
  int GetChannelIndexByHash(uint32_t hash) const;
  void Clear();

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(shapes, "shapes");
    transfer.Transfer(channels, "channels");
    transfer.Transfer(fullWeights, "fullWeights");
  }
};

// Every blend-shape vertex displaces a vertex below vertexCount and every shape and channel range lies
// inside its array, with one full weight per shape frame.
bool BlendShapesFit(const BlendShapeData& shapes, uint32_t vertexCount);
