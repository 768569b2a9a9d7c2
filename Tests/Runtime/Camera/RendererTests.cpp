#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/SceneManager.h"
#include "Runtime/Objects/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace cameratest {
namespace {

using testing::ElementsAre;

class RendererTest : public RendererFixture {};

TEST_F(RendererTest, RegistrationWaitsForTheFlushUnlessTheRendererUpdatesItself) {
  Renderer& queued = MakeRenderer("queued");
  Renderer& direct = MakeRenderer("direct");
  EXPECT_FALSE(queued.IsInScene());
  EXPECT_TRUE(queued.IsInGlobalRendererList());

  direct.UpdateRenderer();
  EXPECT_EQ(direct.GetSceneHandle(), 0);
  EXPECT_FALSE(queued.IsInScene());

  Renderer::FlushPendingRenderers();
  EXPECT_EQ(queued.GetSceneHandle(), 1);
  EXPECT_FALSE(queued.IsInGlobalRendererList());
  EXPECT_EQ(GetSceneManager().GetNodeCount(), 2u);
}

TEST_F(RendererTest, DisablingTellsListenersAndAVisibleRendererHearsItBecameInvisibleFirst) {
  Renderer& unseen = MakeRenderer("unseen");
  Renderer& seen = MakeRenderer("seen");
  Renderer::FlushPendingRenderers();
  Listen(unseen);
  Listen(seen);
  seen.RendererBecameVisible();
  Events().clear();

  unseen.SetEnabled(false);
  EXPECT_THAT(Events(), ElementsAre("event 1 unseen"));
  EXPECT_FALSE(unseen.IsInScene());

  Events().clear();
  seen.SetEnabled(false);
  EXPECT_THAT(Events(), ElementsAre("invisible seen", "event 1 seen", "event 1 seen"));
  EXPECT_EQ(GetSceneManager().GetNodeCount(), 0u);
}

TEST_F(RendererTest, ReEnablingQueuesTheRendererAgain) {
  Renderer& renderer = MakeRenderer("toggled");
  Renderer::FlushPendingRenderers();
  renderer.SetVisible(false);
  EXPECT_FALSE(renderer.IsInScene());
  EXPECT_FALSE(renderer.IsInGlobalRendererList());
  renderer.SetVisible(true);
  EXPECT_TRUE(renderer.IsInGlobalRendererList());
  Renderer::FlushPendingRenderers();
  EXPECT_TRUE(renderer.IsInScene());
}

TEST_F(RendererTest, SubsetIndicesStartAsIdentityAndIgnoreSlotsOutsideTheRemap) {
  Renderer& renderer = MakeRenderer("batched");
  Renderer::FlushPendingRenderers();
  renderer.SetMaterialCount(3);
  GetSceneManager().RecalculateDirtyBounds();

  renderer.SetSubsetIndex(1, 7);
  EXPECT_THAT(renderer.GetSubsetIndices(), ElementsAre(0u, 7u, 2u));
  EXPECT_EQ(renderer.GetSubsetIndex(1), 7);

  GetSceneManager().RecalculateDirtyBounds();
  renderer.SetSubsetIndex(5, 9);
  EXPECT_THAT(renderer.GetSubsetIndices(), ElementsAre(0u, 7u, 2u));
  EXPECT_TRUE(renderer.IsBoundsDirty());
  EXPECT_EQ(GetSceneManager().GetDirtyCount(), 1u);

  // Growing the material list extends the remap with identity entries.
  renderer.SetMaterialCount(4);
  EXPECT_THAT(renderer.GetSubsetIndices(), ElementsAre(0u, 7u, 2u, 3u));
  renderer.ClearSubsetIndices();
  EXPECT_EQ(renderer.GetSubsetIndex(3), 3);
}

TEST_F(RendererTest, SettingTheMaterialCountItAlreadyHasQueuesNothing) {
  Renderer& renderer = MakeRenderer("same");
  Renderer::FlushPendingRenderers();
  SceneManager& scene = GetSceneManager();
  scene.RecalculateDirtyBounds();
  (void)renderer.GetWorldAABB();

  renderer.SetMaterialCount(renderer.GetMaterialCount());
  EXPECT_EQ(scene.GetDirtyCount(), 0u);
  EXPECT_FALSE(renderer.IsBoundsDirty());

  renderer.SetMaterialCount(2);
  EXPECT_EQ(scene.GetDirtyCount(), 1u);
  // A node is queued at most once until it is refreshed.
  renderer.BoundsChanged();
  EXPECT_EQ(scene.GetDirtyCount(), 1u);
}

TEST_F(RendererTest, LightmapIndexOutOfRangeBecomesNoneWithAnError) {
  struct Case {
    int index;
    int stored;
    bool reported;
  };
  const Case cases[] = {{-1, 255, false},  {0, 0, false},    {253, 253, false},
                        {255, 255, false}, {256, 255, true}, {-2, 255, true}};
  Renderer& renderer = MakeRenderer("lightmapped");
  for (const Case& test : cases) {
    LogCapture log;
    renderer.SetLightmapIndexInt(7);
    renderer.SetLightmapIndexInt(test.index);
    EXPECT_EQ(renderer.GetLightmapIndex(), test.stored) << test.index;
    EXPECT_EQ(log.Contains("Lightmap index must be less than 256"), test.reported) << test.index;
  }
  renderer.SetLightmapIndexInt(255);
  EXPECT_EQ(renderer.GetLightmapIndexInt(), -1);
  EXPECT_FALSE(renderer.HasLightmapIndex());
  renderer.SetLightmapIndexInt(254);
  EXPECT_TRUE(renderer.HasLightmapIndex());
  EXPECT_FALSE(renderer.IsLightmappedForRendering());
}

TEST_F(RendererTest, SortingKeyHoldsTheOrderAboveTheLayerIndex) {
  EXPECT_EQ(BaseRenderer::MakeSortingKey(-1, 2), 0xFFFF0002u);
  EXPECT_EQ(BaseRenderer::MakeSortingKey(3, -1), 0x0003FFFFu);
  Renderer& renderer = MakeRenderer("sorted");
  renderer.SetSortingOrder(-1);
  EXPECT_EQ(renderer.GetSortingKey(), 0xFFFF0000u);
}

TEST_F(RendererTest, CustomPropertyHashFollowsTheValues) {
  Renderer& renderer = MakeRenderer("overridden");
  EXPECT_EQ(renderer.GetCustomPropertiesHash(), 0u);
  renderer.GetOrCreateCustomProperties().AddPropertyFloat(5, 2.0f);
  renderer.CustomPropertiesChanged();
  const uint32_t two = renderer.GetCustomPropertiesHash();
  EXPECT_NE(two, 0u);
  EXPECT_EQ(renderer.GetCustomProperties(), &renderer.GetOrCreateCustomProperties());
  renderer.GetOrCreateCustomProperties().ReplacePropertyFloat(5, 3.0f);
  renderer.CustomPropertiesChanged();
  EXPECT_NE(renderer.GetCustomPropertiesHash(), two);
}

TEST_F(RendererTest, WorldBoundsFollowTheTransform) {
  Renderer& renderer = MakeRenderer("moved");
  Renderer::FlushPendingRenderers();
  Transform& transform = *renderer.GetGameObjectRef().GetTransform();
  transform.SetPosition(Vector3f(4.0f, 5.0f, 6.0f));
  GetSceneManager().RecalculateDirtyBounds();
  EXPECT_EQ(GetSceneManager().GetBoundingBoxes()[0].m_Center, Vector3f(4.0f, 5.0f, 6.0f));
  EXPECT_FALSE(renderer.IsTransformDirty());
}

}  // namespace
}  // namespace cameratest
