#include "Runtime/Camera/LODGroup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/SceneManager.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/Transform.h"

namespace {

LODGroupManager* g_LODGroupManager = nullptr;

struct RegisterLODGroupManager {
  RegisterLODGroupManager() {
    RegisterRuntimeInitializeAndCleanup(&LODGroupManager::Create, &LODGroupManager::Destroy, 0);
  }
} g_RegisterLODGroupManager;

constexpr float kMinimumTransitionHeight = 0.00001f;
constexpr int kLevelBitCount = 32;

uint32_t LevelBit(size_t level) {
  return level < kLevelBitCount ? 1u << level : 0u;
}

SceneNode* NodeOf(const Renderer& renderer) {
  return renderer.IsInScene() ? &GetSceneManager().GetNode(renderer.GetSceneHandle()) : nullptr;
}

}  // namespace

// Stored form ----------------------------------------------------------------------------------------------

template <class TransferFunction>
void LODRenderer::Transfer(TransferFunction& transfer) {
  transfer.Transfer(renderer, "renderer");
}

template <class TransferFunction>
void LOD::Transfer(TransferFunction& transfer) {
  transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
  transfer.Transfer(renderers, "renderers");
}

template <class TransferFunction>
void LODGroup::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.SetVersion(1);
  transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint");
  transfer.Transfer(m_Size, "m_Size");
  transfer.Transfer(m_ScreenRelativeTransitionHeight, "m_ScreenRelativeTransitionHeight");
  transfer.Transfer(m_LODs, "m_LODs");
  transfer.Transfer(m_Enabled, "m_Enabled", 1);
}
ORVEX_IMPLEMENT_TRANSFER(LODGroup)

// Component ------------------------------------------------------------------------------------------------

LODGroup::~LODGroup() {
  // Deactivation normally unregistered the group; nothing may keep pointing at it after this.
  UnregisterFromManager();
}

void LODGroup::InitializeClass() {
  Orvex::GameObject::RegisterMessageHandler(ClassID::LODGroup, kTransformChanged, &OnTransformChanged,
                                            kIntParameter);
}

void LODGroup::Reset() {
  Super::Reset();
  m_LocalReferencePoint = Vector3f::zero;
  m_Size = 1.0f;
  m_ScreenRelativeTransitionHeight = 0.0f;
  m_LODs.clear();
}

void LODGroup::SetDefaults() {
  Super::SetDefaults();
  m_LODs.resize(3);
  m_LODs[0].screenRelativeHeight = 0.6f;
  m_LODs[1].screenRelativeHeight = 0.3f;
  m_LODs[2].screenRelativeHeight = 0.1f;
}

void LODGroup::CheckConsistency() {
  Super::CheckConsistency();
  if (m_LODs.size() > kMaximumLODLevels) m_LODs.resize(kMaximumLODLevels);
}

void LODGroup::AwakeFromLoad(int awakeMode) {
  Super::AwakeFromLoad(awakeMode);
  const Orvex::GameObject* gameObject = GetGameObject();
  UnregisterFromManager();
  if (gameObject != nullptr && gameObject->IsActive()) RegisterWithManager();
  SyncLODGroupManager();
}

void LODGroup::Deactivate(int operation) {
  Super::Deactivate(operation);
  UnregisterFromManager();
}

void LODGroup::OnTransformChanged(Object* receiver, int, MessageData& data) {
  auto& group = static_cast<LODGroup&>(*receiver);
  if (group.m_LODGroupIndex < 1) return;
  LODGroupManager& manager = GetLODGroupManager();
  if ((data.Get<int>() & kScaleChanged) != 0)
    manager.UpdateLODGroupParameters(group.m_LODGroupIndex, group, group.GetWorldReferencePoint(),
                                     group.GetWorldSpaceScale() * group.m_Size);
  else
    manager.UpdateLODGroupPosition(group.m_LODGroupIndex, group.GetWorldReferencePoint());
}

// Registration ---------------------------------------------------------------------------------------------

void LODGroup::RegisterWithManager() {
  if (m_Enabled)
    GetLODGroupManager().AddLODGroup(*this, GetWorldReferencePoint(), GetWorldSpaceScale() * m_Size);
  else
    m_LODGroupIndex = 0;
  RegisterCachedRenderers();
}

void LODGroup::UnregisterFromManager() {
  if (m_LODGroupIndex == -1) return;
  ClearCachedRenderers();
  if (m_LODGroupIndex != 0)
    GetLODGroupManager().RemoveLODGroup(*this);
  else
    m_LODGroupIndex = -1;
}

void LODGroup::SyncLODGroupManager() {
  if (m_LODGroupIndex == -1) return;
  UnregisterFromManager();
  RegisterWithManager();
}

void LODGroup::RegisterCachedRenderers() {
  for (size_t level = 0; level < m_LODs.size(); ++level) {
    const uint32_t bit = LevelBit(level);
    for (const LODRenderer& entry : m_LODs[level].renderers) {
      Renderer* renderer = entry.renderer;
      if (renderer == nullptr) continue;
      if (renderer->GetLODGroup() == nullptr) {
        renderer->SetLODGroup(this);
        if (SceneNode* node = NodeOf(*renderer)) {
          node->lodGroupIndex = static_cast<uint32_t>(m_LODGroupIndex);
          node->lodMask = bit;
        }
        m_CachedRenderers.push_back(renderer);
      } else if (renderer->GetLODGroup() != this) {
        const std::string message =
            FormatString("Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').",
                         renderer->GetName(), GetName(), renderer->GetLODGroup()->GetName());
        ORVEX_LOG_REPORT(message, kModeWarning, LogInstanceID(renderer));
      } else if (SceneNode* node = NodeOf(*renderer)) {
        node->lodMask |= bit;
      }
    }
  }
}

void LODGroup::ClearCachedRenderers() {
  for (Renderer* renderer : m_CachedRenderers) {
    renderer->SetLODGroup(nullptr);
    if (SceneNode* node = NodeOf(*renderer)) {
      node->lodGroupIndex = 0;
      node->lodMask = 0;
    }
  }
  m_CachedRenderers.clear();
}

void LODGroup::RemoveFromCachedRenderers(Renderer& renderer) {
  auto it = std::find(m_CachedRenderers.begin(), m_CachedRenderers.end(), &renderer);
  if (it == m_CachedRenderers.end()) return;
  *it = m_CachedRenderers.back();
  m_CachedRenderers.pop_back();
}

void LODGroup::GetLODGroupIndexAndMask(const Renderer& renderer, uint32_t& index, uint32_t& mask) const {
  index = static_cast<uint32_t>(std::max(m_LODGroupIndex, 0));
  mask = 0;
  const int instanceID = renderer.GetInstanceID();
  for (size_t level = 0; level < m_LODs.size(); ++level)
    for (const LODRenderer& entry : m_LODs[level].renderers)
      if (entry.renderer.GetInstanceID() == instanceID) mask |= LevelBit(level);
}

void LODGroup::SetLODGroupIndex(int index) {
  m_LODGroupIndex = index;
  for (Renderer* renderer : m_CachedRenderers)
    if (SceneNode* node = NodeOf(*renderer)) node->lodGroupIndex = static_cast<uint32_t>(index);
}

Vector3f LODGroup::GetWorldReferencePoint() const {
  return GetGameObject()->GetTransform()->TransformPoint(m_LocalReferencePoint);
}

float LODGroup::GetWorldSpaceScale() const {
  const Vector3f scale = GetGameObject()->GetTransform()->GetLossyScale();
  return std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
}

// Manager --------------------------------------------------------------------------------------------------

LODGroupManager::LODGroupManager() : m_Records(1) {}

void LODGroupManager::Create() {
  if (g_LODGroupManager == nullptr) g_LODGroupManager = new LODGroupManager();
}

void LODGroupManager::Destroy() {
  delete g_LODGroupManager;
  g_LODGroupManager = nullptr;
}

LODGroupManager& GetLODGroupManager() {
  return *g_LODGroupManager;
}

LODGroupManager* GetLODGroupManagerPtr() {
  return g_LODGroupManager;
}

void LODGroupManager::AddLODGroup(LODGroup& group, const Vector3f& worldPoint, float worldSize) {
  const int index = static_cast<int>(m_Records.size());
  m_Records.emplace_back();
  group.SetLODGroupIndex(index);
  UpdateLODGroupParameters(index, group, worldPoint, worldSize);
}

void LODGroupManager::UpdateLODGroupParameters(int index, LODGroup& group, const Vector3f& worldPoint,
                                               float worldSize) {
  LODGroupData& record = m_Records[static_cast<size_t>(index)];
  record.worldReferencePoint = worldPoint;
  record.group = &group;
  const std::vector<LOD>& lods = group.GetLODs();
  // Loading cuts the levels to the record's room; a group filled from code is held to it here.
  record.levelCount = std::min(static_cast<int>(lods.size()), LODGroup::kMaximumLODLevels);
  float maximum = 0.0f;
  for (int i = 0; i < record.levelCount; ++i) {
    record.distances[i] = worldSize / lods[static_cast<size_t>(i)].screenRelativeHeight;
    maximum = std::max(maximum, record.distances[i]);
  }
  record.maximumDistanceSquared = maximum * maximum;
  const float transition = group.GetScreenRelativeTransitionHeight();
  record.transitionDistance = 0.0f;
  if (transition > kMinimumTransitionHeight && record.levelCount > 0) {
    const float height = lods[0].screenRelativeHeight;
    record.transitionDistance = worldSize / (height - transition) - worldSize / height;
  }
}

void LODGroupManager::UpdateLODGroupPosition(int index, const Vector3f& worldPoint) {
  m_Records[static_cast<size_t>(index)].worldReferencePoint = worldPoint;
}

void LODGroupManager::RemoveLODGroup(LODGroup& group) {
  const auto index = static_cast<size_t>(group.GetLODGroupIndex());
  const size_t last = m_Records.size() - 1;
  if (index != last) {
    m_Records[last].group->SetLODGroupIndex(static_cast<int>(index));
    m_Records[index] = m_Records[last];
  }
  m_Records.pop_back();
  group.SetLODGroupIndex(-1);
}

void LODGroupManager::CalculateLODMasks(const LODCameraParameters& camera, uint8_t* masks) const {
  float scale = camera.orthographic ? 2.0f * camera.orthographicSize
                                    : 2.0f * std::tan(camera.fieldOfView * kPI / 360.0f);
  scale /= m_LODBias;
  masks[0] = 0;
  for (size_t k = 1; k < m_Records.size(); ++k) {
    const LODGroupData& record = m_Records[k];
    masks[k] = 0;
    float measure = scale;  // what the level distances are compared with
    if (!camera.orthographic) {
      const float squared = scale * scale * SqrMagnitude(camera.position - record.worldReferencePoint);
      if (squared > record.maximumDistanceSquared) continue;
      measure = std::sqrt(squared);
    }
    uint32_t bit = LevelBit(static_cast<size_t>(std::max(m_MaximumLODLevel, 0)));
    for (int level = std::max(m_MaximumLODLevel, 0); level < record.levelCount; ++level, bit <<= 1) {
      const float distance = record.distances[level];
      if (!(measure < distance)) continue;
      const bool inBand = record.transitionDistance != 0.0f && distance - measure < record.transitionDistance;
      masks[k] = static_cast<uint8_t>(inBand ? bit | (bit << 1) : bit);
      break;
    }
  }
}
