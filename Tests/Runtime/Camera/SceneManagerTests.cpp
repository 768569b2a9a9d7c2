#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/SceneManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace cameratest {
namespace {

using testing::ElementsAre;

class SceneManagerTest : public RendererFixture {
 protected:
  std::vector<Renderer*> MakeRegistered(int count) {
    std::vector<Renderer*> renderers;
    for (int i = 0; i < count; ++i)
      renderers.push_back(&MakeRenderer("r" + std::to_string(i)));
    for (Renderer* renderer : renderers)
      renderer->UpdateRenderer();
    return renderers;
  }

  // The names of the nodes' renderers, in node order.
  static std::vector<std::string> NodeNames() {
    std::vector<std::string> names;
    const SceneManager& scene = GetSceneManager();
    for (size_t i = 0; i < scene.GetNodeCount(); ++i)
      names.emplace_back(static_cast<Renderer*>(scene.GetNodes()[i].renderer)->GetName());
    return names;
  }

  static void Frame(std::initializer_list<int32_t> seenByFirstCamera,
                    std::initializer_list<int32_t> seenBySecond) {
    SceneManager& scene = GetSceneManager();
    scene.NotifyInvisible();
    for (const auto& seen : {seenByFirstCamera, seenBySecond}) {
      const std::vector<int32_t> dynamic(seen);
      SceneIndexList lists[5];
      lists[1] = {dynamic.data(), dynamic.size()};
      scene.NotifyVisible(lists);
      scene.ProcessPendingRemovals();
    }
  }
};

TEST_F(SceneManagerTest, RemovalMovesTheLastNodeIntoTheHole) {
  std::vector<Renderer*> renderers = MakeRegistered(4);
  renderers[3]->SetEnabled(false);
  EXPECT_THAT(NodeNames(), ElementsAre("r0", "r1", "r2"));

  renderers[0]->SetEnabled(false);
  EXPECT_THAT(NodeNames(), ElementsAre("r2", "r1"));
  EXPECT_EQ(renderers[2]->GetSceneHandle(), 0);
  EXPECT_EQ(renderers[0]->GetSceneHandle(), -1);
}

TEST_F(SceneManagerTest, InvalidHandlesAreReportedAndChangeNothing) {
  MakeRegistered(1);
  for (const SceneHandle handle : {-1, 1, 100}) {
    LogCapture log;
    EXPECT_EQ(GetSceneManager().RemoveRenderer(handle), nullptr);
    EXPECT_TRUE(log.Contains("Invalid SceneHandle")) << handle;
  }
  EXPECT_EQ(GetSceneManager().GetNodeCount(), 1u);
}

TEST_F(SceneManagerTest, DeferredRemovalsRunHighestHandleFirst) {
  std::vector<Renderer*> renderers = MakeRegistered(8);
  SceneManager& scene = GetSceneManager();
  scene.SetPreventAddRemoveRenderer(true);
  renderers[2]->SetEnabled(false);
  renderers[5]->SetEnabled(false);
  EXPECT_EQ(scene.GetNodeCount(), 8u);
  EXPECT_EQ(scene.GetNodes()[5].pendingRemoval, 1);
  Renderer& late = MakeRenderer("late");
  late.UpdateRenderer();
  EXPECT_FALSE(late.IsInScene());
  scene.SetPreventAddRemoveRenderer(false);

  scene.ProcessPendingRemovals();
  // 5 first (r7 moves into it), then 2 (r6 moves into it).
  EXPECT_THAT(NodeNames(), ElementsAre("r0", "r1", "r6", "r3", "r4", "r7"));
  EXPECT_EQ(renderers[6]->GetSceneHandle(), 2);
  EXPECT_EQ(renderers[7]->GetSceneHandle(), 5);
  EXPECT_EQ(scene.GetPendingRemovalCount(), 0u);
}

TEST_F(SceneManagerTest, VisibilityCallsAreMadeOncePerFrameAndInvisibilityTwoFramesLater) {
  std::vector<Renderer*> renderers = MakeRegistered(2);
  Frame({0}, {0, 1});
  EXPECT_THAT(Events(), ElementsAre("visible r0", "visible r1"));

  Events().clear();
  Frame({1}, {});  // r0 is not seen in this frame ...
  EXPECT_TRUE(Events().empty());
  Frame({}, {});  // ... so it hears it at the start of the next; r1 was seen again in between.
  EXPECT_THAT(Events(), ElementsAre("invisible r0"));
  Events().clear();
  Frame({}, {});
  EXPECT_THAT(Events(), ElementsAre("invisible r1"));
}

TEST_F(SceneManagerTest, RenderersDisabledInsideVisibilityCallsLeaveAfterTheCamera) {
  std::vector<Renderer*> renderers = MakeRegistered(3);
  OnVisibilityMessage() = [&](Orvex::GameObject& gameObject) {
    if (std::string(gameObject.GetName()) == "r0") renderers[2]->SetEnabled(false);
  };
  SceneManager& scene = GetSceneManager();
  const int32_t all[] = {0, 1, 2};
  SceneIndexList lists[5];
  lists[1] = {all, 3};
  scene.NotifyVisible(lists);
  // r2's node stays in place, skipped, until the pending removals.
  EXPECT_THAT(Events(), ElementsAre("visible r0", "visible r1"));
  EXPECT_EQ(scene.GetNodeCount(), 3u);
  scene.ProcessPendingRemovals();
  EXPECT_EQ(scene.GetNodeCount(), 2u);
}

TEST_F(SceneManagerTest, BecameInvisibleCallsMayDestroyOtherRenderers) {
  std::vector<Renderer*> renderers = MakeRegistered(4);
  Frame({0, 1, 2, 3}, {});
  OnVisibilityMessage() = [&](Orvex::GameObject& gameObject) {
    if (std::string(gameObject.GetName()) == "r1") {
      DestroyObjectImmediate(&renderers[0]->GetGameObjectRef());
      DestroyObjectImmediate(&renderers[3]->GetGameObjectRef());
    }
  };
  Events().clear();
  Frame({}, {});
  Frame({}, {});
  EXPECT_THAT(Events(), ElementsAre("invisible r0", "invisible r1", "invisible r3", "invisible r2"));
  EXPECT_THAT(NodeNames(), ElementsAre("r2", "r1"));
}

TEST_F(SceneManagerTest, ANodeMovedTwiceBeforeCullingIsRefreshedOnce) {
  std::vector<Renderer*> renderers = MakeRegistered(2);
  SceneManager& scene = GetSceneManager();
  scene.RecalculateDirtyBounds();
  renderers[1]->TransformChanged();
  renderers[1]->TransformChanged();
  EXPECT_EQ(scene.GetDirtyCount(), 1u);
  scene.RecalculateDirtyBounds();
  EXPECT_EQ(scene.GetDirtyCount(), 0u);
  EXPECT_EQ(scene.GetNodes()[1].boundsDirty, 0);
}

}  // namespace
}  // namespace cameratest
