#pragma once

#include <cstdint>

class Matrix4x4f;
class VBO;

// One skinned mesh as a device skins it on the GPU: its source vertices with bone influences, the bone
// matrices of the frame, and the vertex buffer the skinned vertices land in. Made by the device's
// CreateGPUSkinningInfo, fed by the engine's skinning code each frame.
class GPUSkinningInfo {
 public:
  // Channel mask bits of the skinned streams.
  enum : uint32_t { kPosition = 1u << 0, kNormal = 1u << 1, kTangent = 1u << 5 };

  GPUSkinningInfo() = default;
  virtual ~GPUSkinningInfo() = default;
  GPUSkinningInfo(const GPUSkinningInfo&) = delete;
  GPUSkinningInfo& operator=(const GPUSkinningInfo&) = delete;

  // Virtual so that a wrapper (the threaded client's) can keep them on the object that really skins.
  virtual int GetVertexCount() const { return m_VertexCount; }
  virtual uint32_t GetChannelMask() const { return m_ChannelMask; }
  virtual int GetStride() const { return m_Stride; }
  virtual VBO* GetDestinationVBO() const { return m_Destination; }
  virtual int GetBonesPerVertex() const { return m_BonesPerVertex; }
  virtual void SetVertexCount(int count) { m_VertexCount = count; }
  virtual void SetChannelMask(uint32_t mask) { m_ChannelMask = mask; }
  virtual void SetStride(int stride) { m_Stride = stride; }
  virtual void SetDestinationVBO(VBO* vbo) { m_Destination = vbo; }
  virtual void SetBonesPerVertex(int bones) { m_BonesPerVertex = bones; }

  // The source vertices (position, normal, tangent as the mask says) and one influence record per vertex
  // (1, 2 or 4 bones); sent again only when `dirty` or when the source storage had to grow.
  virtual void UpdateSourceData(const void* vertices, const void* influences, bool dirty) = 0;
  virtual void UpdateSourceBones(int boneCount, const Matrix4x4f* matrices) = 0;
  // Queues the mesh; `last` skins every queued mesh. Returns the number of queued meshes.
  virtual int SkinMesh(bool last) = 0;

 private:
  int m_VertexCount = 0;
  uint32_t m_ChannelMask = 0;
  int m_Stride = 0;
  VBO* m_Destination = nullptr;
  int m_BonesPerVertex = 4;
};
