#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"

class Renderer;

// One renderer of a level.
struct LODRenderer {
  static const char* GetTypeString() { return "LODRenderer"; }
  static constexpr size_t kMinimumBinarySize = 8;
  PPtr<Renderer> renderer;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer);
};

// One detail level: used while the object's relative screen height stays above the threshold.
struct LOD {
  static const char* GetTypeString() { return "LOD"; }
  static constexpr size_t kMinimumBinarySize = 8;
  float screenRelativeHeight = 0.0f;
  std::vector<LODRenderer> renderers;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer);
};

// Detail levels of one object, each a set of renderers. The group binds its renderers (their scene nodes
// carry the group's record index and their level bits) and keeps one record in the LOD group manager, from
// which every camera selects the levels to draw. Main thread.
class LODGroup : public Orvex::Component {
  ORVEX_CLASS(LODGroup, Component)
  ORVEX_DECLARE_TRANSFER

 public:
  // The selection has one byte of level bits and room for this many distances.
  static constexpr int kMaximumLODLevels = 8;

  LODGroup(MemLabel label, ObjectCreationMode) : Component(label) {}
  ~LODGroup() override;

  static void InitializeClass();
  static void CleanupClass() {}

  void AwakeFromLoad(int awakeMode) override;
  void CheckConsistency() override;
  void Reset() override;
  void SetDefaults() override;
  void Deactivate(int operation) override;

  void RegisterWithManager();
  void UnregisterFromManager();
  void SyncLODGroupManager();
  void GetLODGroupIndexAndMask(const Renderer& renderer, uint32_t& index, uint32_t& mask) const;
  void RemoveFromCachedRenderers(Renderer& renderer);
  Vector3f GetWorldReferencePoint() const;
  float GetWorldSpaceScale() const;

  int GetLODGroupIndex() const { return m_LODGroupIndex; }
  // Also rewrites the LOD group index of the bound renderers' scene nodes.
  void SetLODGroupIndex(int index);
  const std::vector<LOD>& GetLODs() const { return m_LODs; }
  void SetLODs(std::vector<LOD> lods) { m_LODs = std::move(lods); }
  bool GetEnabled() const { return m_Enabled; }
  void SetEnabled(bool enabled) { m_Enabled = enabled; }
  float GetSize() const { return m_Size; }
  void SetSize(float size) { m_Size = size; }
  const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
  void SetLocalReferencePoint(const Vector3f& point) { m_LocalReferencePoint = point; }
  float GetScreenRelativeTransitionHeight() const { return m_ScreenRelativeTransitionHeight; }
  void SetScreenRelativeTransitionHeight(float height) { m_ScreenRelativeTransitionHeight = height; }
  const std::vector<Renderer*>& GetCachedRenderers() const { return m_CachedRenderers; }

 private:
  static void OnTransformChanged(Object* receiver, int messageID, MessageData& data);
  void RegisterCachedRenderers();
  void ClearCachedRenderers();

  Vector3f m_LocalReferencePoint = Vector3f::zero;
  float m_Size = 1.0f;
  std::vector<LOD> m_LODs;
  int m_LODGroupIndex = -1;
  bool m_Enabled = true;
  float m_ScreenRelativeTransitionHeight = 0.0f;
  std::vector<Renderer*> m_CachedRenderers;
};

// What the selection needs of one enabled group.
struct LODGroupData {
  Vector3f worldReferencePoint = Vector3f::zero;
  float maximumDistanceSquared = 0.0f;
  float distances[LODGroup::kMaximumLODLevels] = {};
  int levelCount = 0;
  float transitionDistance = 0.0f;
  LODGroup* group = nullptr;
};

// What the selection reads of a camera.
struct LODCameraParameters {
  Vector3f position = Vector3f::zero;
  float fieldOfView = 60.0f;  // vertical, degrees
  float orthographicSize = 5.0f;
  bool orthographic = false;
};

// The records of the enabled groups (record 0 a zeroed placeholder) and the quality level's bias and
// maximum level; per camera, one byte of allowed level bits per record.
class LODGroupManager {
 public:
  LODGroupManager();

  void AddLODGroup(LODGroup& group, const Vector3f& worldPoint, float worldSize);
  void UpdateLODGroupParameters(int index, LODGroup& group, const Vector3f& worldPoint, float worldSize);
  void UpdateLODGroupPosition(int index, const Vector3f& worldPoint);
  void RemoveLODGroup(LODGroup& group);
  // masks receives GetRecordCount() bytes.
  void CalculateLODMasks(const LODCameraParameters& camera, uint8_t* masks) const;

  size_t GetRecordCount() const { return m_Records.size(); }
  const LODGroupData& GetRecord(int index) const { return m_Records[static_cast<size_t>(index)]; }
  float GetLODBias() const { return m_LODBias; }
  void SetLODBias(float bias) { m_LODBias = bias; }
  int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
  void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }

  static void Create();
  static void Destroy();

 private:
  std::vector<LODGroupData> m_Records;
  float m_LODBias = 1.0f;
  int m_MaximumLODLevel = 0;
};

LODGroupManager& GetLODGroupManager();
LODGroupManager* GetLODGroupManagerPtr();
