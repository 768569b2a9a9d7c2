#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/SceneManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace cameratest {
namespace {

class LODGroupTest : public RendererFixture {
 protected:
  // A group at the origin of size 1 whose levels hold the given renderers.
  LODGroup& MakeGroup(const std::vector<std::vector<Renderer*>>& levels, const std::vector<float>& heights) {
    Orvex::GameObject& gameObject = CreateGameObject("group", {"Transform"});
    m_Groups.push_back(gameObject.GetInstanceID());
    auto& group = static_cast<LODGroup&>(*AddComponent(gameObject, ClassID::LODGroup, nullptr, nullptr));
    std::vector<LOD> lods(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
      lods[i].screenRelativeHeight = heights[i];
      for (Renderer* renderer : levels[i])
        lods[i].renderers.push_back({renderer});
    }
    group.SetLODs(lods);
    group.SyncLODGroupManager();
    return group;
  }

  // Masks for a 90° perspective camera (view height 2 × distance) on the x axis.
  static std::vector<uint8_t> MasksAt(float distance) {
    LODCameraParameters camera;
    camera.position = Vector3f(distance, 0, 0);
    camera.fieldOfView = 90.0f;
    std::vector<uint8_t> masks(GetLODGroupManager().GetRecordCount());
    GetLODGroupManager().CalculateLODMasks(camera, masks.data());
    return masks;
  }

  void TearDown() override {
    for (const int instanceID : m_Groups)
      if (Object* gameObject = Object::IDToPointer(instanceID)) DestroyObjectImmediate(gameObject);
    GetLODGroupManager().SetMaximumLODLevel(0);
    RendererFixture::TearDown();
  }

  std::vector<int> m_Groups;
};

TEST_F(LODGroupTest, RenderersNodesCarryTheRecordAndTheirLevelBits) {
  Renderer& both = MakeRenderer("both");
  Renderer& middle = MakeRenderer("middle");
  Renderer::FlushPendingRenderers();
  LODGroup& group = MakeGroup({{&both}, {&middle}, {&both}}, {0.6f, 0.3f, 0.1f});
  ASSERT_EQ(group.GetLODGroupIndex(), 1);
  const SceneNode& node = GetSceneManager().GetNode(both.GetSceneHandle());
  EXPECT_EQ(node.lodGroupIndex, 1u);
  EXPECT_EQ(node.lodMask, 0b101u);
  EXPECT_EQ(GetSceneManager().GetNode(middle.GetSceneHandle()).lodMask, 0b010u);

  // A renderer entering the scene later asks its group.
  middle.SetEnabled(false);
  middle.SetEnabled(true);
  Renderer::FlushPendingRenderers();
  EXPECT_EQ(GetSceneManager().GetNode(middle.GetSceneHandle()).lodMask, 0b010u);
}

TEST_F(LODGroupTest, LevelsFollowTheRelativeScreenHeight) {
  MakeGroup({{}, {}, {}}, {0.6f, 0.3f, 0.1f});
  // World size 1 at distance d fills 1 / (2d) of the view.
  struct Case {
    float distance;
    uint8_t mask;
  };
  const Case cases[] = {{0.5f, 1}, {0.83f, 1}, {0.84f, 2}, {1.6f, 2}, {1.7f, 4}, {4.9f, 4}, {5.1f, 0}};
  for (const Case& test : cases)
    EXPECT_EQ(MasksAt(test.distance)[1], test.mask) << test.distance;
  EXPECT_EQ(MasksAt(0.5f)[0], 0);

  // The maximum level hides the more detailed ones.
  GetLODGroupManager().SetMaximumLODLevel(1);
  EXPECT_EQ(MasksAt(0.5f)[1], 2);
  GetLODGroupManager().SetMaximumLODLevel(3);
  EXPECT_EQ(MasksAt(0.5f)[1], 0);
}

TEST_F(LODGroupTest, TheTransitionBandDrawsTwoLevels) {
  LODGroup& group = MakeGroup({{}, {}}, {0.5f, 0.25f});
  group.SetScreenRelativeTransitionHeight(0.1f);
  group.SyncLODGroupManager();
  // Level 0 ends at distance 1 (camera scale 2); the band is 1/0.4 - 1/0.5 = 0.5 wide in view units.
  EXPECT_NEAR(GetLODGroupManager().GetRecord(1).transitionDistance, 0.5f, 1e-6f);
  EXPECT_EQ(MasksAt(0.5f)[1], 1);
  EXPECT_EQ(MasksAt(0.9f)[1], 0b11);
  EXPECT_EQ(MasksAt(1.1f)[1], 2);
}

TEST_F(LODGroupTest, OrthographicCamerasIgnoreDistance) {
  MakeGroup({{}, {}}, {0.5f, 0.25f});
  LODCameraParameters camera;
  camera.orthographic = true;
  camera.orthographicSize = 0.75f;  // view height 1.5: between 1 / 0.5 and 1 / 0.25
  for (const float x : {0.0f, 1000.0f}) {
    camera.position = Vector3f(x, 0, 0);
    uint8_t masks[2];
    GetLODGroupManager().CalculateLODMasks(camera, masks);
    EXPECT_EQ(masks[1], 1);
  }
}

TEST_F(LODGroupTest, RemovingARecordMovesTheLastGroupsRenderersToIt) {
  Renderer& first = MakeRenderer("first");
  Renderer& last = MakeRenderer("last");
  Renderer::FlushPendingRenderers();
  LODGroup& a = MakeGroup({{&first}}, {0.5f});
  MakeGroup({{}}, {0.5f});
  LODGroup& c = MakeGroup({{&last}}, {0.5f});
  ASSERT_EQ(c.GetLODGroupIndex(), 3);
  DestroyObjectImmediate(&a.GetGameObjectRef());
  EXPECT_EQ(c.GetLODGroupIndex(), 1);
  EXPECT_EQ(GetSceneManager().GetNode(last.GetSceneHandle()).lodGroupIndex, 1u);
  EXPECT_EQ(GetSceneManager().GetNode(first.GetSceneHandle()).lodMask, 0u);
  EXPECT_EQ(first.GetLODGroup(), nullptr);
  EXPECT_EQ(GetLODGroupManager().GetRecordCount(), 3u);
}

TEST_F(LODGroupTest, ARendererStaysWithItsFirstGroupAndForgetsADestroyedOne) {
  Renderer& shared = MakeRenderer("shared");
  Renderer::FlushPendingRenderers();
  LODGroup& first = MakeGroup({{&shared}}, {0.5f});
  LogCapture log;
  MakeGroup({{&shared}}, {0.5f});
  EXPECT_TRUE(
      log.Contains("Renderer 'shared' is registered with more than one LODGroup ('group' and 'group')."));
  EXPECT_EQ(shared.GetLODGroup(), &first);

  DestroyObjectImmediate(&shared.GetGameObjectRef());
  EXPECT_TRUE(first.GetCachedRenderers().empty());
}

TEST_F(LODGroupTest, ADisabledGroupBindsItsRenderersToTheEmptyRecord) {
  Renderer& renderer = MakeRenderer("off");
  Renderer::FlushPendingRenderers();
  LODGroup& group = MakeGroup({{}, {&renderer}}, {0.6f, 0.3f});
  group.SetEnabled(false);
  group.SyncLODGroupManager();
  EXPECT_EQ(group.GetLODGroupIndex(), 0);
  EXPECT_EQ(GetLODGroupManager().GetRecordCount(), 1u);
  const SceneNode& node = GetSceneManager().GetNode(renderer.GetSceneHandle());
  EXPECT_EQ(node.lodGroupIndex, 0u);
  EXPECT_EQ(node.lodMask, 2u);
}

}  // namespace
}  // namespace cameratest
