// The frustum pass of node culling over 10,000 dynamic nodes (a grid of unit boxes, about a third inside a
// 60° view), against a bare loop testing the same boxes against the same six planes. Reported per node.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Camera/SceneNodeCulling.h"
#include "Runtime/Core/Math/CullingGeometry.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Objects/PPtr.h"

namespace {

constexpr int kNodes = 10000;

class NodeRenderer final : public BaseRenderer {
 public:
  NodeRenderer() : BaseRenderer(kRendererNone) {}
  void Render(int, const VertexChannelBindings&) override {}
  void UpdateTransformInfo() override {}
  int GetLayer() const override { return 0; }
  int GetMaterialCount() const override { return 0; }
  PPtr<Material> GetMaterial(int) const override { return {}; }
};

struct Scene {
  NodeRenderer renderer;
  std::vector<SceneNode> nodes;
  std::vector<AABB> bounds;
  SceneCullingParameters parameters;

  Scene() : nodes(kNodes), bounds(kNodes) {
    for (int i = 0; i < kNodes; ++i) {
      nodes[i].renderer = &renderer;
      bounds[i] =
          AABB(Vector3f(float(i % 100) - 50.0f, 0.0f, float(i / 100) + 1.0f), Vector3f(0.5f, 0.5f, 0.5f));
    }
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 1000.0f);
    Plane planes[6];
    ExtractProjectionPlanes(projection, planes);
    parameters.planes.assign(planes, planes + 6);
    parameters.sources[kDynamicRenderers] = {nodes.data(), bounds.data(), nodes.size()};
  }
};

void ReportPerNode(benchmark::State& state) {
  state.counters["ns_per_node"] = benchmark::Counter(
      double(state.iterations()) * kNodes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CullSceneNodes(benchmark::State& state) {
  Scene scene;
  CullingOutputLists output;
  for (auto _ : state) {
    CullSceneNodes(scene.parameters, output);
    benchmark::DoNotOptimize(output.visible[kDynamicRenderers].data());
  }
  state.counters["visible"] = double(output.visible[kDynamicRenderers].size());
  ReportPerNode(state);
}
BENCHMARK(BM_CullSceneNodes);

void BM_CullBareSixPlanes(benchmark::State& state) {
  Scene scene;
  std::vector<int> visible;
  visible.reserve(kNodes);
  const Plane* planes = scene.parameters.planes.data();
  for (auto _ : state) {
    visible.clear();
    for (int i = 0; i < kNodes; ++i) {
      const AABB& box = scene.bounds[i];
      bool inside = true;
      for (int p = 0; p < 6 && inside; ++p) {
        const Vector3f& n = planes[p].normal;
        const float reach = std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y +
                            std::fabs(n.z) * box.m_Extent.z;
        inside = Dot(n, box.m_Center) + planes[p].distance + reach >= 0.0f;
      }
      if (inside) visible.push_back(i);
    }
    benchmark::DoNotOptimize(visible.data());
  }
  state.counters["visible"] = double(visible.size());
  ReportPerNode(state);
}
BENCHMARK(BM_CullBareSixPlanes);

}  // namespace
