#include "Runtime/Camera/SceneManager.h"

#include <algorithm>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Log/Log.h"

namespace {

SceneManager* g_SceneManager = nullptr;

}  // namespace

SceneManager& GetSceneManager() {
  return *g_SceneManager;
}

void InitializeSceneManager() {
  if (g_SceneManager == nullptr) g_SceneManager = new SceneManager();
}

void CleanupSceneManager() {
  delete g_SceneManager;
  g_SceneManager = nullptr;
}

SceneManager::~SceneManager() {
  // Renderers still registered are left with no node to point at.
  for (const SceneNode& node : m_Nodes)
    if (node.pendingRemoval == 0) TellHandle(node.renderer, kInvalidSceneHandle);
}

void SceneManager::TellHandle(BaseRenderer* renderer, SceneHandle handle) {
  // Only renderer components hold nodes in the registry.
  if (renderer != nullptr) static_cast<Renderer*>(renderer)->SetSceneHandle(handle);
}

SceneHandle SceneManager::AddRenderer(Renderer& renderer) {
  if (m_PreventAddRemove > 0) return kInvalidSceneHandle;
  const auto handle = static_cast<SceneHandle>(m_Nodes.size());
  SceneNode node;
  node.renderer = &renderer;
  node.layer = renderer.GetLayer();
  m_Nodes.push_back(node);
  m_Bounds.push_back(renderer.GetWorldAABB());
  m_Visibility.push_back(0);
  return handle;
}

BaseRenderer* SceneManager::RemoveRenderer(SceneHandle handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= m_Nodes.size()) {
    ErrorString("Invalid SceneHandle");
    return nullptr;
  }
  SceneNode& node = m_Nodes[static_cast<size_t>(handle)];
  BaseRenderer* renderer = node.renderer;
  if (m_PreventAddRemove > 0) {
    m_PendingRemovals.push_back(handle);
    node.pendingRemoval = 1;
    return renderer;
  }
  RemoveNow(handle);
  return renderer;
}

void SceneManager::RemoveNow(SceneHandle handle) {
  const auto index = static_cast<size_t>(handle);
  if (index < m_StaticNodeCount) {
    // Static slots stay so that the kit's object numbers keep indexing nodes.
    m_Visibility[index] = 0;
    m_Nodes[index].renderer = nullptr;
    m_Nodes[index].boundsDirty = 0;
    m_Nodes[index].pendingRemoval = 0;
    return;
  }
  const size_t last = m_Nodes.size() - 1;
  if (index != last && m_Nodes[last].renderer != nullptr) {
    m_Nodes[index] = m_Nodes[last];
    m_Bounds[index] = m_Bounds[last];
    m_Visibility[index] = m_Visibility[last] != 0 ? kVisibleThisFrame : 0;
    if (m_Nodes[index].boundsDirty != 0) m_DirtyNodes.push_back(handle);
    TellHandle(m_Nodes[index].renderer, handle);
  }
  m_Nodes.pop_back();
  m_Bounds.pop_back();
  m_Visibility.pop_back();
}

void SceneManager::SetPreventAddRemoveRenderer(bool prevent) {
  m_PreventAddRemove += prevent ? 1 : -1;
}

void SceneManager::MarkBoundsDirty(SceneHandle handle) {
  SceneNode& node = GetNode(handle);
  if (node.boundsDirty != 0) return;
  node.boundsDirty = 1;
  m_DirtyNodes.push_back(handle);
}

void SceneManager::SetBounds(SceneHandle handle, const AABB& bounds) {
  m_Bounds[static_cast<size_t>(handle)] = bounds;
  m_Nodes[static_cast<size_t>(handle)].boundsDirty = 0;
}

void SceneManager::RecalculateDirtyBounds() {
  for (const SceneHandle handle : m_DirtyNodes) {
    const auto index = static_cast<size_t>(handle);
    // A node waiting for removal may belong to a renderer that is gone.
    if (index >= m_Nodes.size() || m_Nodes[index].boundsDirty == 0 || m_Nodes[index].pendingRemoval != 0)
      continue;
    m_Bounds[index] = m_Nodes[index].renderer->GetWorldAABB();
    m_Nodes[index].boundsDirty = 0;
  }
  m_DirtyNodes.clear();
}

void SceneManager::NotifyVisible(const SceneIndexList lists[5]) {
  for (size_t i = 0; i < lists[0].count; ++i)
    m_Visibility[static_cast<size_t>(lists[0].indices[i])] |= kVisibleThisFrame;
  for (size_t i = 0; i < lists[1].count; ++i)
    m_Visibility[m_StaticNodeCount + static_cast<size_t>(lists[1].indices[i])] |= kVisibleThisFrame;
  // Scripts run inside the calls; what they remove stays in place until the pending removals.
  SetPreventAddRemoveRenderer(true);
  for (size_t i = 0; i < m_Nodes.size(); ++i) {
    if (m_Visibility[i] != kVisibleThisFrame || m_Nodes[i].pendingRemoval != 0) continue;
    m_Nodes[i].renderer->RendererBecameVisible();
    m_Visibility[i] |= kBecameVisibleCalled;
  }
  SetPreventAddRemoveRenderer(false);
}

void SceneManager::NotifyInvisible() {
  // Removals made by the calls are deferred like those of NotifyVisible, so every node keeps its shift and
  // no call reaches a renderer that a previous call destroyed.
  SetPreventAddRemoveRenderer(true);
  for (size_t i = 0; i < m_Nodes.size(); ++i) {
    if (m_Visibility[i] == kVisiblePreviousFrame && m_Nodes[i].pendingRemoval == 0 &&
        m_Nodes[i].renderer != nullptr)
      m_Nodes[i].renderer->RendererBecameInvisible();
    m_Visibility[i] = static_cast<uint8_t>((m_Visibility[i] & kVisibleThisFrame) << 1);
  }
  SetPreventAddRemoveRenderer(false);
  if (m_PreventAddRemove == 0) ProcessPendingRemovals();
}

void SceneManager::ProcessPendingRemovals() {
  if (m_PendingRemovals.empty()) return;
  std::vector<SceneHandle> pending;
  pending.swap(m_PendingRemovals);
  std::sort(pending.begin(), pending.end());
  for (auto it = pending.rbegin(); it != pending.rend(); ++it)
    RemoveRenderer(*it);
}
