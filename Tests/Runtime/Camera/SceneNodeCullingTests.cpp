#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/SceneNodeCulling.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Objects/PPtr.h"

namespace cameratest {
namespace {

using testing::ElementsAre;

// Culling reads nothing of a node's renderer but its presence.
class NodeRenderer final : public BaseRenderer {
 public:
  NodeRenderer() : BaseRenderer(kRendererNone) {}
  void Render(int, const VertexChannelBindings&) override {}
  void UpdateTransformInfo() override {}
  int GetLayer() const override { return 0; }
  int GetMaterialCount() const override { return 0; }
  PPtr<Material> GetMaterial(int) const override { return {}; }
};

class SceneNodeCullingTest : public testing::Test {
 protected:
  SceneNode Node(int layer, uint32_t lodMask = 0, uint32_t lodGroup = 0) {
    SceneNode node;
    node.renderer = &m_Renderer;
    node.layer = layer;
    node.lodMask = lodMask;
    node.lodGroupIndex = lodGroup;
    return node;
  }
  static AABB At(float x) { return AABB(Vector3f(x, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)); }

  NodeRenderer m_Renderer;
  SceneCullingParameters m_Parameters;
};

TEST_F(SceneNodeCullingTest, LayerMaskRendererAndRemovalDecideFirst) {
  m_Parameters.cullingMask = 0x80000001u;
  SceneNode removed = Node(0);
  removed.pendingRemoval = 1;
  SceneNode empty = Node(0);
  empty.renderer = nullptr;
  struct Case {
    SceneNode node;
    bool visible;
  };
  const Case cases[] = {{Node(0), true},   {Node(31), true}, {Node(1), false},
                        {Node(32), false}, {removed, false}, {empty, false}};
  for (const Case& test : cases)
    EXPECT_EQ(IsNodeVisible(test.node, At(0), m_Parameters), test.visible) << test.node.layer;
}

TEST_F(SceneNodeCullingTest, LODMasksMustShareABitWithTheGroupsCurrentLevel) {
  const uint8_t current[] = {1, 4};
  m_Parameters.lodMasks = current;
  m_Parameters.lodGroupCount = 2;
  EXPECT_TRUE(IsNodeVisible(Node(0, 0), At(0), m_Parameters));
  EXPECT_TRUE(IsNodeVisible(Node(0, 1, 0), At(0), m_Parameters));
  EXPECT_FALSE(IsNodeVisible(Node(0, 2, 0), At(0), m_Parameters));
  EXPECT_TRUE(IsNodeVisible(Node(0, 6, 1), At(0), m_Parameters));
  EXPECT_FALSE(IsNodeVisible(Node(0, 1, 5), At(0), m_Parameters));  // a group culling does not know
}

TEST_F(SceneNodeCullingTest, LayerDistancesLimitSphericallyOrAlongTheView) {
  m_Parameters.layerCullMode = kLayerCullSpherical;
  m_Parameters.layerCullDistances[3] = 50.0f;
  EXPECT_TRUE(IsNodeVisible(Node(3), At(50.0f), m_Parameters));
  EXPECT_FALSE(IsNodeVisible(Node(3), At(50.001f), m_Parameters));
  EXPECT_TRUE(IsNodeVisible(Node(4), At(5000.0f), m_Parameters));  // 0: no limit

  // Along the view: the far plane faces back to the camera at the layer's distance.
  m_Parameters.layerCullMode = kLayerCullPlanar;
  m_Parameters.layerFarPlaneNormal = Vector3f(-1, 0, 0);
  EXPECT_TRUE(IsNodeVisible(Node(3), At(50.4f), m_Parameters));
  EXPECT_FALSE(IsNodeVisible(Node(3), At(50.6f), m_Parameters));
}

TEST_F(SceneNodeCullingTest, FrustumCullingListsEachSourceInIndexOrder) {
  // Two planes keep 0 <= x <= 10.
  m_Parameters.planes = {{Vector3f(1, 0, 0), 0.0f}, {Vector3f(-1, 0, 0), 10.0f}};
  m_Parameters.cullingMask = 1;
  const SceneNode nodes[] = {Node(0), Node(0), Node(1), Node(0)};
  const AABB bounds[] = {At(5), At(-3), At(5), At(10.4f)};
  m_Parameters.sources[kDynamicRenderers] = {nodes, bounds, 4};
  m_Parameters.sources[kSceneIntermediateRenderers] = {nodes, bounds, 1};
  CullingOutputLists output;
  CullSceneNodes(m_Parameters, output);
  EXPECT_TRUE(output.visible[kStaticRenderers].empty());
  EXPECT_THAT(output.visible[kDynamicRenderers], ElementsAre(0, 3));
  EXPECT_THAT(output.visible[kSceneIntermediateRenderers], ElementsAre(0));
}

}  // namespace
}  // namespace cameratest
