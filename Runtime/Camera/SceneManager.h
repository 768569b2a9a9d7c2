#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/AABB.h"

class BaseRenderer;
class Renderer;

// The index of a renderer's node in the scene registry; -1 for none.
using SceneHandle = int;
inline constexpr SceneHandle kInvalidSceneHandle = -1;

// One registered renderer as culling reads it.
struct SceneNode {
  BaseRenderer* renderer = nullptr;
  int32_t layer = 0;
  // -1, except while occlusion data is bound in: the kit object this node must become.
  int32_t staticIndex = -1;
  uint32_t lodGroupIndex = 0;
  // Bit i: the renderer belongs to LOD level i of its group; 0 means it is in no group.
  uint32_t lodMask = 0;
  uint8_t willRender = 0;
  uint8_t boundsDirty = 0;
  uint8_t pendingRemoval = 0;
};

// One list of node indices handed to NotifyVisible.
struct SceneIndexList {
  const int32_t* indices = nullptr;
  size_t count = 0;
};

// Visibility byte bits.
enum SceneVisibility : uint8_t {
  kVisibleThisFrame = 1,
  kVisiblePreviousFrame = 2,
  kBecameVisibleCalled = 4,
};

// The registry of everything culling may draw: nodes, world bounds and one visibility byte per node in
// parallel arrays that cameras walk in place, removal by moving the last node into the hole, removals
// deferred while scripts run inside the visibility calls, and the visible/invisible bookkeeping across
// frames. Static nodes (those the baked occlusion data numbers) come first; without data every node is
// dynamic. Main thread.
class SceneManager {
 public:
  SceneManager() = default;
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // -1 while additions are prevented; else the new node's index.
  SceneHandle AddRenderer(Renderer& renderer);
  // Reports "Invalid SceneHandle" for a handle outside the nodes and answers null.
  BaseRenderer* RemoveRenderer(SceneHandle handle);
  // Calls nest; while the count is above zero removals are deferred and additions refused.
  void SetPreventAddRemoveRenderer(bool prevent);
  bool IsAddRemovePrevented() const { return m_PreventAddRemove > 0; }
  // Queues a node for a bounds refresh (at most once until refreshed).
  void MarkBoundsDirty(SceneHandle handle);
  void SetBounds(SceneHandle handle, const AABB& bounds);
  void RecalculateDirtyBounds();
  // lists[0] indexes the static nodes, lists[1] the dynamic nodes counted from the first dynamic one; the
  // rest are not the registry's.
  void NotifyVisible(const SceneIndexList lists[5]);
  void NotifyInvisible();
  void ProcessPendingRemovals();

  SceneNode& GetNode(SceneHandle handle) { return m_Nodes[static_cast<size_t>(handle)]; }
  const SceneNode* GetNodes() const { return m_Nodes.data(); }
  const AABB* GetBoundingBoxes() const { return m_Bounds.data(); }
  const uint8_t* GetVisibility() const { return m_Visibility.data(); }
  size_t GetNodeCount() const { return m_Nodes.size(); }
  size_t GetStaticNodeCount() const { return m_StaticNodeCount; }
  const SceneNode* GetDynamicNodes() const { return m_Nodes.data() + m_StaticNodeCount; }
  const AABB* GetDynamicBoundingBoxes() const { return m_Bounds.data() + m_StaticNodeCount; }
  size_t GetDynamicNodeCount() const { return m_Nodes.size() - m_StaticNodeCount; }
  size_t GetPendingRemovalCount() const { return m_PendingRemovals.size(); }
  size_t GetDirtyCount() const { return m_DirtyNodes.size(); }

 private:
  void RemoveNow(SceneHandle handle);
  static void TellHandle(BaseRenderer* renderer, SceneHandle handle);

  std::vector<SceneHandle> m_PendingRemovals;
  std::vector<SceneNode> m_Nodes;
  std::vector<AABB> m_Bounds;
  std::vector<uint8_t> m_Visibility;
  std::vector<SceneHandle> m_DirtyNodes;
  size_t m_StaticNodeCount = 0;
  int m_PreventAddRemove = 0;
};

SceneManager& GetSceneManager();
// Made while the engine registers its classes, destroyed at the class clean-up.
void InitializeSceneManager();
void CleanupSceneManager();
