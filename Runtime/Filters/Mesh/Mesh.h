#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Filters/Mesh/MeshCollisionData.h"
#include "Runtime/Filters/Mesh/MeshTypes.h"
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Objects/IntrusiveList.h"
#include "Runtime/Objects/MeshReference.h"
#include "Runtime/Objects/NamedObject.h"

class MessageIdentifier;
class VBO;
struct IndexBufferData;
struct VertexBufferData;
struct ColorRGBA32;
struct ColorRGBAf;
struct Vector4f;
class IntermediateUser;

// Options of Mesh::SetIndices.
enum MeshIndexOptions : uint32_t {
  kMeshIndices16Bit = 0x1,
  kMeshIndicesMarkCollisionDirty = 0x4,
  kMeshIndicesSizeOnly = 0x8,
  kMeshIndicesWholeMeshRange = 0x10,
  kMeshIndicesKeepBounds = 0x20,
};

// Usage flags: which collision meshes the loading thread prepares.
enum MeshUsageFlags : int32_t {
  kMeshUsagePrepareConvex = 2,
  kMeshUsagePrepareTriangles = 4,
};

// Renderable geometry: vertex data, one buffer of 16-bit indices shared by all sub-meshes, the sub-mesh
// table, bounds, bind poses, bone weights and blend shapes. Users (renderers, colliders, particle systems)
// join the object-user list and hear "OnDidModifyMesh", "OnDidModifyMeshBounds" and "OnDidModifyMeshDelete";
// one-frame renderers join the intermediate-user list. Main thread only, except AwakeFromLoadThreaded.
class Mesh final : public NamedObject {
  ORVEX_CLASS(Mesh, NamedObject)
  ORVEX_DECLARE_TRANSFER

 public:
  static constexpr int kMaxVertexCount = 65535;

  Mesh(MemLabel label, ObjectCreationMode mode);
  ~Mesh() override;

  bool MainThreadCleanup() override;
  // Back to an empty mesh: no vertices, indices, bones or blend shapes.
  void Reset() override;
  void AwakeFromLoad(int awakeMode) override;
  void AwakeFromLoadThreaded() override;
  bool IsExemptClass() const override { return true; }

  // Layout: every change of vertex count or channel set goes through here. Answers the channels added.
  uint32_t ResizeVertices(uint32_t vertexCount, uint32_t channelMask, const VertexStreamsLayout& streams,
                          const VertexChannelsLayout& formats);
  uint32_t ResizeVerticesDefault(uint32_t vertexCount, uint32_t channelMask);
  const VertexStreamsLayout& GetStreamLayout() const;
  const VertexChannelsLayout& GetFormatTable() const;
  void SyncColorOrder();
  void WaitOnRenderThreadUse();
  void SetChannelsDirty(uint32_t channelMask, bool indicesChanged);

  // Vertex attributes. Setters do nothing on meshes with stream compression (their formats do not convert
  // back); wrong lengths are reported and change nothing.
  void SetVertices(const Vector3f* positions, size_t count);
  void SetNormals(const Vector3f* normals, size_t count);
  void SetTangents(const Vector4f* tangents, size_t count);
  void SetUV(int set, const Vector2f* uvs, size_t count);
  void SetColors32(const ColorRGBA32* colors, size_t count);
  void SetColors(const ColorRGBAf* colors, size_t count);
  bool SetBoneWeights(const BoneInfluence* weights, size_t count);
  void SetBindposes(const Matrix4x4f* poses, size_t count);
  // Each writes GetVertexCount() elements (zeros for an absent channel).
  void GetVertices(Vector3f* out) const;
  void GetNormals(Vector3f* out) const;
  void GetTangents(Vector4f* out) const;
  void GetUV(int set, Vector2f* out) const;
  void GetColors32(ColorRGBA32* out) const;
  void GetColors(ColorRGBAf* out) const;

  // Indices and sub-meshes.
  bool SetIndices(const void* indices, uint32_t count, uint32_t subMesh, int topology, uint32_t options);
  bool SetTriangles(const uint32_t* indices, uint32_t count, uint32_t subMesh, int topology);
  void SetSubMeshCount(uint32_t count, bool recalculateBounds);
  uint32_t GetSubMeshCount() const { return uint32_t(m_SubMeshes.size()); }
  const SubMesh& GetSubMesh(uint32_t index) const { return m_SubMeshes[index]; }
  void GetTriangles(std::vector<uint32_t>& out) const;
  void GetSubMeshTriangles(std::vector<uint32_t>& out, uint32_t subMesh) const;
  void AppendSubMeshTriangles(std::vector<uint32_t>& out, uint32_t subMesh) const;
  bool GetTriangle(uint32_t triangle, uint32_t out[3]) const;
  int GetPrimitiveCount() const;
  // Null when the index buffer is empty or the sub-mesh starts outside it.
  uint16_t* GetSubMeshIndexPointer(uint32_t subMesh);
  uint32_t GetTotalIndexCount() const { return uint32_t(m_IndexBuffer.size() / 2); }
  const std::vector<uint8_t>& GetIndexBuffer() const { return m_IndexBuffer; }

  // Whole-mesh operations.
  void RecalculateBounds();
  void SetBounds(const AABB& bounds);
  const AABB& GetBounds() const { return m_LocalAABB; }
  void RecalculateNormals();
  void Clear(bool keepVertexLayout);
  void MarkDynamic() { m_Dynamic = true; }
  bool IsDynamic() const { return m_Dynamic; }
  void UpdateVertexFormat();
  void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);

  // Device buffer: uploads happen lazily, on request, for what is dirty.
  // The buffer to draw the channels with; none without indices (or without a device).
  VBO* GetSharedVBO(uint32_t channelMask);
  void CreateSharedVBO(uint32_t channelMask);
  void GetVertexBufferData(VertexBufferData& out, uint32_t channelMask);
  void GetIndexBufferData(IndexBufferData& out) const;
  // Uploads into a buffer someone else owns; false without indices. The dirty flags stay.
  bool CopyToVBO(uint32_t channelMask, VBO& vbo);
  // A mask asking for Color from a mesh without colours gives the mesh opaque white colours.
  void EnsureColorChannel(uint32_t channelMask);
  void UploadMeshData(bool markNoLongerReadable);
  void SetVBOClientFlag(bool flag) { m_VBOClientFlag = flag; }

  // Skinning data, computed on demand and kept until the next change of weights, vertices or indices.
  // bonesPerVertex 4: the weights themselves; 2: BoneInfluence2 records; 1: bone indices; else none.
  const void* GetSkinInfluence(int bonesPerVertex);
  int GetMaxBoneIndex();
  const std::vector<MinMaxAABB>& GetCachedBonesBounds();

  // State.
  VertexData& GetVertexData() { return m_VertexData; }
  const VertexData& GetVertexData() const { return m_VertexData; }
  uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }
  uint32_t GetChannelsMask() const { return m_VertexData.GetChannelMask(); }
  bool IsReadable() const { return m_IsReadable; }
  void SetIsReadable(bool readable) { m_IsReadable = readable; }
  uint8_t GetMeshCompression() const { return m_MeshCompression; }
  void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
  uint8_t GetStreamCompression() const { return m_StreamCompression; }
  void SetStreamCompression(uint8_t mode) { m_StreamCompression = mode; }
  int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
  void SetMeshUsageFlags(int32_t flags) { m_MeshUsageFlags = flags; }
  uint32_t GetMeshID() const { return m_MeshID; }
  int32_t GetOwner() const { return m_Owner; }
  void SetOwner(int32_t instanceID) { m_Owner = instanceID; }
  bool AreVerticesDirty() const { return m_VerticesDirty; }
  bool AreIndicesDirty() const { return m_IndicesDirty; }
  const std::vector<Matrix4x4f>& GetBindposes() const { return m_BindPose; }
  std::vector<Matrix4x4f>& GetBindposes() { return m_BindPose; }
  const std::vector<BoneInfluence>& GetBoneWeights() const { return m_Skin; }
  std::vector<BoneInfluence>& GetBoneWeights() { return m_Skin; }
  const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
  BlendShapeData& GetBlendShapeData() { return m_Shapes; }
  std::vector<uint32_t>& GetBoneNameHashes() { return m_BoneNameHashes; }
  uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
  void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
  MeshCollisionData& GetCollisionData() { return m_CollisionData; }
  PhysicsMeshHandle GetSharedTriangleMesh() { return m_CollisionData.GetOrCreateTriangleMesh(*this); }
  PhysicsMeshHandle GetSharedConvexMesh() { return m_CollisionData.GetOrCreateConvexMesh(*this); }

  // The device fence of the last draw or skinning job that reads the CPU data.
  void SetRenderThreadFence(uint32_t fence) {
    m_DeviceFence = fence;
    m_FencePending = true;
  }

  // Users. Each user owns its node; a node leaves the list when it is destroyed.
  void AddObjectUser(ListNode<Object>& node) { m_ObjectUsers.PushBack(node); }
  void NotifyObjectUsers(const MessageIdentifier& message);
  void AddIntermediateUser(ListNode<IntermediateUser>& node) { m_IntermediateUsers.PushBack(node); }

  // Blend-shape channel look-ups.
  const char* GetBlendShapeChannelName(int index) const;
  int GetBlendShapeChannelIndex(const char* name) const;
  int GetBlendShapeChannelIndexByHash(uint32_t hash) const;

 private:
  friend class MeshCompressor;

  void InitChannelsToDefault(uint32_t first, uint32_t count, uint32_t channelMask);
  bool SetChannel(int channel, const char* name, const void* data, size_t count, size_t elementSize);
  void RecalculateBoundsInternal();
  void RecalculateSubMeshBounds(uint32_t subMesh);
  void UpdateSubMeshVertexRange(uint32_t subMesh);
  void SetIndicesInternal(const void* indices, uint32_t count, uint32_t subMesh, int topology,
                          uint32_t options);
  void NotifyBoundsChanged();
  void NotifyIntermediateUsers(bool deleted);
  void ClearSkinCaches();
  void ValidateLoadedData();
  bool IndexBufferReferencesFrom(uint32_t vertexCount) const;
  template <class T>
  void CopyChannelOut(int channel, T* out) const;
  template <class TransferFunction>
  void TransferMeshData(TransferFunction& transfer, bool uncompressed);

  VertexData m_VertexData;
  uint8_t m_MeshCompression = 0;
  uint8_t m_StreamCompression = 0;
  bool m_IsReadable = true;
  bool m_KeepVertices = false;
  bool m_KeepIndices = false;
  uint32_t m_MeshID = 0;
  int32_t m_MeshUsageFlags = 0;
  std::vector<uint8_t> m_IndexBuffer;
  std::vector<SubMesh> m_SubMeshes;
  std::vector<Matrix4x4f> m_BindPose;
  BlendShapeData m_Shapes;
  std::vector<uint32_t> m_BoneNameHashes;
  uint32_t m_RootBoneNameHash = 0;
  std::vector<MinMaxAABB> m_CachedBonesBounds;
  std::vector<BoneInfluence> m_Skin;
  std::vector<BoneInfluence2> m_CachedSkin2;
  std::vector<int32_t> m_CachedSkin1;
  int32_t m_MaxBoneIndex = -1;
  AABB m_LocalAABB{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};
  MeshCollisionData m_CollisionData;
  IntrusiveList<Object> m_ObjectUsers;
  IntrusiveList<IntermediateUser> m_IntermediateUsers;
  uint32_t m_DeviceFence = 0;
  bool m_FencePending = false;
  int32_t m_Owner = 0;
  VBO* m_VBO = nullptr;
  uint32_t m_VBOChannels = 0;
  bool m_VerticesDirty = true;
  bool m_IndicesDirty = true;
  bool m_Dynamic = false;
  bool m_VBOClientFlag = false;
  bool m_ColorsInDeviceOrder = false;
  bool m_CleanedUp = false;
};
