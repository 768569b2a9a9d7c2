#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Camera/SceneManager.h"
#include "Runtime/Core/Math/Intersection.h"

// The node sources of one culling, in order.
enum CullingSource : int {
  kStaticRenderers = 0,
  kDynamicRenderers,
  kSceneIntermediateRenderers,
  kCameraIntermediateRenderers,
  kTreeRenderers,
  kCullingSourceCount
};

// How the per-layer cull values limit visibility.
enum LayerCullMode : int {
  kLayerCullNone = 0,
  kLayerCullPlanar = 1,     // the values are far-plane constants along the view
  kLayerCullSpherical = 2,  // the values are distances around the camera; 0 means no limit
};

// One node array with its parallel world bounds.
struct CullingSourceNodes {
  const SceneNode* nodes = nullptr;
  const AABB* bounds = nullptr;
  size_t count = 0;
};

// What node culling reads of a camera's (or a shadow pass's) culling.
struct SceneCullingParameters {
  std::vector<Plane> planes;
  uint32_t cullingMask = 0xFFFFFFFF;
  float layerCullDistances[32] = {};
  int layerCullMode = kLayerCullNone;
  Vector3f position = Vector3f::zero;
  // The normal of the per-layer far planes.
  Vector3f layerFarPlaneNormal = Vector3f::zero;
  // The current LOD mask of each LOD group, by group index.
  const uint8_t* lodMasks = nullptr;
  size_t lodGroupCount = 0;
  CullingSourceNodes sources[kCullingSourceCount];
};

// The indices that passed, in index order, for each source.
struct CullingOutputLists {
  std::vector<int32_t> visible[kCullingSourceCount];
};

// The per-node test applied after the bulk test: layer mask, renderer present and not leaving, LOD level,
// then the per-layer distance.
bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters);
// Keeps the indices whose node passes IsNodeVisible.
void FilterVisibleNodes(std::vector<int32_t>& list, const CullingSourceNodes& source,
                        const SceneCullingParameters& parameters);
// Frustum culling of every source: nodes not entirely outside any plane, then the per-node test.
void CullSceneNodes(const SceneCullingParameters& parameters, CullingOutputLists& output);
