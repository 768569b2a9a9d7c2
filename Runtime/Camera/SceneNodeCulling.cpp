#include "Runtime/Camera/SceneNodeCulling.h"

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/TagManager.h"

namespace {

bool PassesLOD(const SceneNode& node, const SceneCullingParameters& parameters) {
  if (node.lodMask == 0) return true;
  if (node.lodGroupIndex >= parameters.lodGroupCount) return false;
  return (node.lodMask & parameters.lodMasks[node.lodGroupIndex]) != 0;
}

bool PassesLayerDistance(int layer, const AABB& bounds, const SceneCullingParameters& parameters) {
  const float distance = parameters.layerCullDistances[layer];
  switch (parameters.layerCullMode) {
    case kLayerCullSpherical:
      return distance == 0.0f || SqrMagnitude(bounds.m_Center - parameters.position) <= distance * distance;
    case kLayerCullPlanar: {
      const Plane farPlane{parameters.layerFarPlaneNormal, distance};
      return IntersectAABBPlanes(bounds, &farPlane, 1);
    }
    default:
      return true;
  }
}

}  // namespace

bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters) {
  if (node.layer < 0 || node.layer >= kLayerCount) return false;
  if ((parameters.cullingMask & (1u << node.layer)) == 0) return false;
  if (node.renderer == nullptr || node.pendingRemoval != 0) return false;
  if (!PassesLOD(node, parameters)) return false;
  return PassesLayerDistance(node.layer, bounds, parameters);
}

void FilterVisibleNodes(std::vector<int32_t>& list, const CullingSourceNodes& source,
                        const SceneCullingParameters& parameters) {
  size_t kept = 0;
  for (const int32_t index : list) {
    const auto i = static_cast<size_t>(index);
    if (IsNodeVisible(source.nodes[i], source.bounds[i], parameters)) list[kept++] = index;
  }
  list.resize(kept);
}

void CullSceneNodes(const SceneCullingParameters& parameters, CullingOutputLists& output) {
  const int planeCount = static_cast<int>(parameters.planes.size());
  for (int s = 0; s < kCullingSourceCount; ++s) {
    const CullingSourceNodes& source = parameters.sources[s];
    std::vector<int32_t>& list = output.visible[s];
    list.clear();
    list.reserve(source.count);
    for (size_t i = 0; i < source.count; ++i)
      if (IntersectAABBPlanes(source.bounds[i], parameters.planes.data(), planeCount))
        list.push_back(static_cast<int32_t>(i));
    FilterVisibleNodes(list, source, parameters);
  }
}
