#pragma once

#include <cstdint>
#include <vector>

class Matrix4x4f;

// Records that other subsystems hand to the device's batching, skinning and per-draw property operations.

// A per-draw block of property values (names as property ids) that override the material's values at the
// next draw. Values are 32-bit words: 1 for a float, 4 for a vector, 16 for a matrix, 2 for a texture
// (texture ID, dimension).
struct MaterialPropertyBlock {
  enum ValueType : uint8_t { kFloat = 0, kVector = 1, kMatrix = 2, kTexture = 3 };
  struct Record {
    int nameId;
    uint8_t type;
    uint8_t isTexture;
    int valueIndex;  // first word in `values`
  };

  std::vector<Record> records;
  std::vector<uint32_t> values;

  void AddFloat(int nameId, float value);
  void AddVector(int nameId, const float value[4]);
  void AddMatrix(int nameId, const Matrix4x4f& value);
  void AddTexture(int nameId, uint32_t textureID, int dimension);
  void Clear() {
    records.clear();
    values.clear();
  }
};

// One CPU skinning job: the bone matrices, per-vertex influences (1, 2 or 4 bones), the source vertices
// (position, then normal and tangent when channels say so) and where the skinned vertices go.
struct SkinMeshJob {
  enum Channels { kPosition = 1, kPositionNormal = 2, kPositionNormalTangent = 3 };

  const Matrix4x4f* bones = nullptr;
  const void* influences = nullptr;
  int bonesPerVertex = 1;
  const void* sourceVertices = nullptr;
  void* destination = nullptr;
  int vertexCount = 0;
  int channels = kPosition;
  // Temporary data a producer attached to the job, freed by ReleaseSkinJob (engine default label).
  void* temporaryData = nullptr;
};

// The job function run on the job scheduler: skins job.sourceVertices into job.destination.
int SkinMeshJobFunction(void* job);
void ReleaseSkinJob(SkinMeshJob& job);

// A sprite as dynamic batching appends it: vertices of {x, y, z, u, v}, 16-bit indices, one colour.
struct SpriteBatchData {
  const void* vertices = nullptr;
  int vertexCount = 0;
  const uint16_t* indices = nullptr;
  int indexCount = 0;
  uint32_t color = 0xFFFFFFFFu;
};
