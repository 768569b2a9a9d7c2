#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Objects/TransformTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

using testing::ElementsAre;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Quaternionf QuarterTurnAboutY() {
  return EulerToQuaternion(Vector3f(0.0f, 1.5707964f, 0.0f));
}

TEST(TransformType, ScaleClassification) {
  struct Case {
    Vector3f scale;
    int type;
  };
  const Case cases[] = {
      {{1.0f, 1.00005f, 1.0f}, 0}, {{2.0f, 2.0f, 2.0f}, 1},  {{-2.0f, -2.0f, -2.0f}, 6},
      {{1.0f, 2.0f, 3.0f}, 2},     {{-1.0f, 2.0f, 3.0f}, 6}, {{-1.0f, -2.0f, 3.0f}, 2},
      {{kNaN, 1.0f, 1.0f}, 2},
  };
  ScopedGameObject object("Scaled");
  for (const Case& c : cases) {
    object.transform().SetLocalScale(c.scale);
    EXPECT_EQ(c.type, object.transform().GetLocalTransformType())
        << c.scale.x << " " << c.scale.y << " " << c.scale.z;
  }
}

TEST(Transform, NewTransformWaitsForResetOrReading) {
  ObjectHandle handle(Object::Produce(ClassID::Transform, 0, kMemBaseObject, kCreateObjectDefault));
  auto& transform = static_cast<Transform&>(*handle);
  EXPECT_EQ(Vector3f::zero, transform.GetLocalPosition());
  EXPECT_EQ(Vector3f::zero, transform.GetLocalScale());
  EXPECT_EQ(11, transform.GetPendingChangeMask());
  EXPECT_FALSE(transform.IsWorldMatrixCached());
  EXPECT_FALSE(transform.GetHasChanged());
  EXPECT_EQ(nullptr, transform.GetParent());

  transform.Reset();  // detached: nothing to announce to, so the pending mask stays
  EXPECT_EQ(Vector3f::one, transform.GetLocalScale());
  EXPECT_EQ(Quaternionf::identity, transform.GetLocalRotation());
  EXPECT_TRUE(transform.GetHasChanged());
  EXPECT_EQ(11, transform.GetPendingChangeMask());
}

// A parent and a child, each with a component that listens to "OnTransformChanged".
class ChangeMasks : public testing::Test {
 protected:
  ChangeMasks() {
    child.transform().SetParent(&parent.transform(), kLocalPositionStays);
    AddRecordingComponent(*parent, ClassID::MeshFilter, "parent");
    AddRecordingComponent(*child, ClassID::MeshFilter, "child");
    RecordedEvents().clear();
  }
  EventRecording recording;
  ScopedGameObject parent{"Parent"};
  ScopedGameObject child{"Child"};
};

TEST_F(ChangeMasks, EachSetterAnnouncesItsMaskAndDescendantsHearItFromAnAncestor) {
  struct Case {
    const char* what;
    std::function<void(Transform&)> change;
    int mask;
  };
  const Case cases[] = {
      {"local position", [](Transform& t) { t.SetLocalPosition(Vector3f(1, 2, 3)); }, 1},
      {"local rotation", [](Transform& t) { t.SetLocalRotation(QuarterTurnAboutY()); }, 2},
      {"local scale", [](Transform& t) { t.SetLocalScale(Vector3f(2, 2, 2)); }, 11},
      {"local TRS",
       [](Transform& t) { t.SetLocalTRS(Vector3f(1, 0, 0), Quaternionf::identity, Vector3f::one); }, 11},
      {"euler angles", [](Transform& t) { t.SetLocalEulerAngles(Vector3f(0, 45, 0)); }, 2},
      {"position", [](Transform& t) { t.SetPosition(Vector3f(4, 5, 6)); }, 1},
      {"rotation", [](Transform& t) { t.SetRotation(QuarterTurnAboutY()); }, 2},
      {"position and rotation",
       [](Transform& t) { t.SetPositionAndRotation(Vector3f::one, QuarterTurnAboutY()); }, 3},
      {"rotate around", [](Transform& t) { t.RotateAroundInternal(Vector3f::yAxis, 0.5f); }, 2},
      {"reset", [](Transform& t) { t.Reset(); }, 11},
  };
  for (const Case& c : cases) {
    RecordedEvents().clear();
    c.change(parent.transform());
    EXPECT_THAT(recording.Events(), ElementsAre("OnTransformChanged parent " + std::to_string(c.mask),
                                                "OnTransformChanged child " + std::to_string(c.mask | 257)))
        << c.what;
  }
}

TEST_F(ChangeMasks, AnnouncingClearsTheCacheAndMarksTheSubtreeChanged) {
  Matrix4x4f world;
  child.transform().GetLocalToWorldMatrix(world);
  child.transform().SetHasChanged(false);
  ASSERT_TRUE(child.transform().IsWorldMatrixCached());
  parent.transform().SetLocalPosition(Vector3f(0, 1, 0));
  EXPECT_FALSE(child.transform().IsWorldMatrixCached());
  EXPECT_TRUE(child.transform().GetHasChanged());
}

TEST_F(ChangeMasks, PendingChangesAreAnnouncedOnceAndFoldedIntoLaterAnnouncements) {
  parent.transform().SetLocalPositionDeferred(Vector3f(0, 3, 0));
  child.transform().SetLocalRotationDeferred(QuarterTurnAboutY());
  EXPECT_TRUE(recording.Events().empty());
  EXPECT_EQ(1, parent.transform().GetPendingChangeMask());

  parent.transform().SendPendingTransformChanged();
  // The child's own pending rotation joins the mask it hears, without the ancestor bit.
  EXPECT_THAT(recording.Events(), ElementsAre("OnTransformChanged parent 1", "OnTransformChanged child 3"));
  EXPECT_EQ(0, parent.transform().GetPendingChangeMask());
  EXPECT_EQ(0, child.transform().GetPendingChangeMask());

  RecordedEvents().clear();
  parent.transform().SendPendingTransformChanged();
  EXPECT_TRUE(recording.Events().empty());

  // Nothing pending at the top: the walk goes down to the child that has something.
  child.transform().SetLocalScaleDeferred(Vector3f(2, 2, 2));
  parent.transform().SendPendingTransformChanged();
  EXPECT_THAT(recording.Events(), ElementsAre("OnTransformChanged child 8"));
}

TEST_F(ChangeMasks, SiblingOrderAloneReachesOnlyComponentsThatListen) {
  ScopedGameObject sibling("Sibling");
  sibling.transform().SetParent(&parent.transform(), kLocalPositionStays);
  AddRecordingComponent(*sibling, ClassID::Light, "light");  // hears parent changes, not "OnTransformChanged"
  RecordedEvents().clear();

  sibling.transform().SetAsFirstSibling();
  EXPECT_EQ(&sibling.transform(), parent.transform().GetChild(0));
  EXPECT_EQ(&child.transform(), parent.transform().GetChild(1));
  EXPECT_TRUE(recording.Events().empty());

  child.transform().SetAsFirstSibling();  // the child listens, so it also hears the order change
  EXPECT_THAT(recording.Events(), ElementsAre("OnTransformChanged child 128"));

  RecordedEvents().clear();
  child.transform().SetAsFirstSibling();  // already first
  sibling.transform().RemoveFromParent(0);
  child.transform().SetAsFirstSibling();  // an only child
  EXPECT_TRUE(recording.Events().empty());
}

// old and new parents, and a moved transform with a child; every game object has a Light that hears the
// parent and children messages.
class Reparenting : public testing::Test {
 protected:
  Reparenting() {
    moved.transform().SetParent(&oldParent.transform(), kLocalPositionStays);
    kid.transform().SetParent(&moved.transform(), kLocalPositionStays);
    for (auto* object : {&oldParent, &newParent, &moved, &kid})
      AddRecordingComponent(**object, ClassID::Light, (*object)->GetName());
    RecordedEvents().clear();
  }
  EventRecording recording;
  ScopedGameObject oldParent{"old"};
  ScopedGameObject newParent{"new"};
  ScopedGameObject moved{"moved"};
  ScopedGameObject kid{"kid"};
};

TEST_F(Reparenting, TheSubtreeHearsBeforeAndAfterAndBothParentsHearOfTheirChildren) {
  ASSERT_TRUE(moved.transform().SetParent(&newParent.transform()));
  EXPECT_THAT(recording.Events(),
              ElementsAre("OnBeforeTransformParentChanged moved 0", "OnBeforeTransformParentChanged kid 0",
                          "OnTransformParentChanged moved 0", "OnTransformParentChanged kid 0",
                          "OnTransformChildrenChanged old 0", "OnTransformChildrenChanged new 0"));
  EXPECT_EQ(&newParent.transform(), moved.transform().GetParent());
  EXPECT_EQ(0, oldParent.transform().GetChildrenCount());
  EXPECT_EQ(&moved.transform(), newParent.transform().GetChild(0));
  EXPECT_TRUE(kid.transform().GetHasChanged());
}

TEST_F(Reparenting, CyclesAreRefusedSilentlyAndChangeNothing) {
  LogCapture log;
  EXPECT_FALSE(moved.transform().SetParent(&moved.transform()));
  EXPECT_FALSE(oldParent.transform().SetParent(&kid.transform()));  // kid is a grandchild
  EXPECT_TRUE(recording.Events().empty());
  EXPECT_TRUE(log.Empty());
  EXPECT_EQ(nullptr, oldParent.transform().GetParent());
  EXPECT_EQ(&oldParent.transform(), moved.transform().GetParent());
  EXPECT_EQ(1, moved.transform().GetChildrenCount());
}

TEST_F(Reparenting, TheSameParentAgainMovesToTheEndAndIsAnnouncedTwice) {
  ScopedGameObject sibling("sibling");
  sibling.transform().SetParent(&oldParent.transform(), kLocalPositionStays);
  RecordedEvents().clear();
  ASSERT_TRUE(moved.transform().SetParent(&oldParent.transform(), kLocalPositionStays));
  EXPECT_EQ(&sibling.transform(), oldParent.transform().GetChild(0));
  EXPECT_EQ(&moved.transform(), oldParent.transform().GetChild(1));
  EXPECT_THAT(EventsOf("OnTransformChildrenChanged"),
              ElementsAre("OnTransformChildrenChanged old 0", "OnTransformChildrenChanged old 0"));
}

TEST_F(Reparenting, LinksOnlyChangesNothingElse) {
  moved.transform().SetLocalPosition(Vector3f(1, 2, 3));
  oldParent.transform().SetLocalPosition(Vector3f(10, 0, 0));
  RecordedEvents().clear();
  ASSERT_TRUE(moved.transform().SetParent(nullptr, kParentLinksOnly));
  EXPECT_TRUE(recording.Events().empty());
  EXPECT_EQ(Vector3f(1, 2, 3), moved.transform().GetLocalPosition());
  EXPECT_EQ(nullptr, moved.transform().GetParent());
  EXPECT_EQ(0, oldParent.transform().GetChildrenCount());
}

TEST_F(Reparenting, DetachingAnnouncesToTheSubtreeAndTheParentButKeepsTheLink) {
  ScopedGameObject sibling("sibling");
  sibling.transform().SetParent(&oldParent.transform(), kLocalPositionStays);
  ScopedGameObject last("last");
  last.transform().SetParent(&oldParent.transform(), kLocalPositionStays);
  RecordedEvents().clear();

  moved.transform().RemoveFromParent(1);
  EXPECT_THAT(recording.Events(),
              ElementsAre("OnBeforeTransformParentChanged moved 0", "OnBeforeTransformParentChanged kid 0",
                          "OnTransformParentChanged moved 0", "OnTransformParentChanged kid 0",
                          "OnTransformChildrenChanged old 0"));
  EXPECT_EQ(&oldParent.transform(), moved.transform().GetParent());  // the caller destroys it next
  ASSERT_EQ(2, oldParent.transform().GetChildrenCount());
  EXPECT_EQ(&sibling.transform(), oldParent.transform().GetChild(0));
  EXPECT_EQ(&last.transform(), oldParent.transform().GetChild(1));

  RecordedEvents().clear();
  last.transform().RemoveFromParent(0);
  EXPECT_TRUE(recording.Events().empty());
  EXPECT_EQ(1, oldParent.transform().GetChildrenCount());
  moved.transform().SetParentInternal(nullptr);
  last.transform().SetParentInternal(nullptr);
}

TEST_F(Reparenting, RefusedWhileAGameObjectIsDestroyedOrAParentIsActivated) {
  LogCapture log;
  // The parent's deactivation pass tells the child's components while it runs.
  auto& kidLight = static_cast<RecordingComponent&>(*kid->GetComponentAtIndex(1));
  bool refused = false;
  kidLight.onDeactivate = [&](RecordingComponent&) { refused = !kid.transform().SetParent(nullptr); };
  moved->Deactivate(kNormalDeactivate);
  EXPECT_TRUE(refused);
  EXPECT_TRUE(
      log.Contains("Cannot change GameObject hierarchy while activating or deactivating the parent."));
  EXPECT_EQ(&moved.transform(), kid.transform().GetParent());

  log.Clear();
  newParent->WillDestroyGameObject();
  EXPECT_FALSE(moved.transform().SetParent(&newParent.transform()));
  EXPECT_TRUE(log.Empty());
  EXPECT_EQ(&oldParent.transform(), moved.transform().GetParent());
  DestroyGameObjectHierarchy(*newParent);
}

TEST_F(Reparenting, KeepingWorldValuesUnderAScaledRotatedParent) {
  newParent.transform().SetLocalTRS(Vector3f(1, 2, 3), QuarterTurnAboutY(), Vector3f(2, 2, 2));
  moved.transform().SetPositionAndRotation(Vector3f(5, 0, 0), EulerToQuaternion(Vector3f(0.3f, 0, 0)));
  const Vector3f position = moved.transform().GetPosition();
  const Quaternionf rotation = moved.transform().GetRotation();
  const Vector3f scale = moved.transform().GetLossyScale();

  ASSERT_TRUE(moved.transform().SetParent(&newParent.transform(), kWorldPositionStays));
  EXPECT_TRUE(NearlyEqual(position, moved.transform().GetPosition()));
  EXPECT_TRUE(SameRotation(rotation, moved.transform().GetRotation()));
  EXPECT_TRUE(NearlyEqual(scale, moved.transform().GetLossyScale()));
  EXPECT_TRUE(NearlyEqual(Vector3f(0.5f, 0.5f, 0.5f), moved.transform().GetLocalScale()));

  // Keeping the local values moves it in the world instead.
  const Vector3f local = moved.transform().GetLocalPosition();
  ASSERT_TRUE(moved.transform().SetParent(&oldParent.transform(), kLocalPositionStays));
  EXPECT_EQ(local, moved.transform().GetLocalPosition());
}

// A receiver that destroys the tree being announced to ends the walk instead of reaching freed objects.
TEST_F(Reparenting, AReceiverThatDestroysTheMovedTreeEndsTheAnnouncement) {
  ScopedGameObject second("second");
  second.transform().SetParent(&moved.transform(), kLocalPositionStays);
  auto& kidLight = static_cast<RecordingComponent&>(*kid->GetComponentAtIndex(1));
  const int movedID = moved.InstanceID();
  bool destroyed = false;  // the destruction announces a parent change too: destroy once
  TestMessageHook() = [&](Object& receiver, int messageID, MessageData&) {
    if (&receiver != &kidLight || messageID != kTransformParentChanged.messageID || destroyed) return;
    destroyed = true;
    DestroyObjectImmediate(Object::IDToPointer(movedID));
  };
  EXPECT_TRUE(moved.transform().SetParent(&newParent.transform(), kLocalPositionStays));
  EXPECT_FALSE(moved.Alive());
  EXPECT_FALSE(second.Alive());
  EXPECT_EQ(0, newParent.transform().GetChildrenCount());
}

TEST_F(Reparenting, DetachingChildrenKeepsTheirWorldValuesAndStopsAtARefusal) {
  ScopedGameObject second("second");
  second.transform().SetParent(&moved.transform(), kLocalPositionStays);
  moved.transform().SetLocalTRS(Vector3f(1, 2, 3), QuarterTurnAboutY(), Vector3f::one);
  second.transform().SetLocalPosition(Vector3f(0, 0, 4));
  const Vector3f secondPosition = second.transform().GetPosition();
  moved.transform().DetachChildren();
  EXPECT_EQ(0, moved.transform().GetChildrenCount());
  EXPECT_EQ(nullptr, kid.transform().GetParent());
  EXPECT_EQ(nullptr, second.transform().GetParent());
  EXPECT_TRUE(NearlyEqual(secondPosition, second.transform().GetPosition()));

  kid.transform().SetParent(&moved.transform(), kLocalPositionStays);
  kid->WillDestroyGameObject();
  moved.transform().DetachChildren();  // the kid refuses: detaching ends instead of spinning
  EXPECT_EQ(&moved.transform(), kid.transform().GetParent());
  DestroyGameObjectHierarchy(*kid);
}

class Paths : public testing::Test {
 protected:
  // root ─┬─ a (no b)
  //       ├─ a ── b ── c
  //       └─ ..x
  Paths() {
    firstA.transform().SetParent(&root.transform(), kLocalPositionStays);
    secondA.transform().SetParent(&root.transform(), kLocalPositionStays);
    b.transform().SetParent(&secondA.transform(), kLocalPositionStays);
    c.transform().SetParent(&b.transform(), kLocalPositionStays);
    dots.transform().SetParent(&root.transform(), kLocalPositionStays);
  }
  ScopedGameObject root{"root"};
  ScopedGameObject firstA{"a"};
  ScopedGameObject secondA{"a"};
  ScopedGameObject b{"b"};
  ScopedGameObject c{"c"};
  ScopedGameObject dots{"..x"};
};

TEST_F(Paths, RelativePaths) {
  struct Case {
    Transform* from;
    const char* path;
    Transform* found;
  };
  const Case cases[] = {
      {&root.transform(), "", &root.transform()},
      {&root.transform(), "a", &firstA.transform()},
      {&root.transform(), "a/b", &b.transform()},  // the second a has the b
      {&root.transform(), "a/b/c", &c.transform()},
      {&root.transform(), "a/b/", &b.transform()},
      {&root.transform(), "a/x", nullptr},
      {&root.transform(), "ab", nullptr},
      {&root.transform(), "..x", &dots.transform()},  // an ordinary name
      {&c.transform(), "..", &b.transform()},
      {&c.transform(), "../../../a", &firstA.transform()},
      {&root.transform(), "..", nullptr},
      {&root.transform(), "../a", nullptr},
      {&c.transform(), "/root/a/b", &b.transform()},  // absolute from anywhere
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.found, c.from->FindChildByPath(c.path)) << c.path;
}

TEST_F(Paths, SearchesFromTheActiveRoots) {
  ScopedGameObject nested("a2");
  nested.transform().SetParent(&c.transform(), kLocalPositionStays);
  EXPECT_EQ(&root.transform(), GameObject::FindByPath("root"));
  EXPECT_EQ(&b.transform(), GameObject::FindByPath("/root/a/b"));
  EXPECT_EQ(&b.transform(), GameObject::FindByPath("a/b"));  // any active game object named a
  EXPECT_EQ(nullptr, GameObject::FindByPath("/a"));          // a has a parent
  EXPECT_EQ(nullptr, GameObject::FindByPath("a2/b"));        // does not match a root named a
  EXPECT_EQ(nullptr, GameObject::FindByPath("/"));
  EXPECT_EQ(nullptr, GameObject::FindByPath(""));

  b->Deactivate(kNormalDeactivate);
  EXPECT_EQ(nullptr, GameObject::FindByPath("/root/a/b"));
  EXPECT_EQ(nullptr, GameObject::FindByPath("b"));
}

TEST(TransformPaths, NestingDeeperThan2000SearchesFindsNothing) {
  GameObjectChain chain(2002, "n");
  for (int i = 0; i < chain.Length(); ++i)
    chain.Object(i).SetName("n");
  std::string path = "n";
  for (int i = 1; i < 2000; ++i)
    path += "/n";
  EXPECT_EQ(&chain.Transform(2000), chain.Transform(0).FindChildByPath(path));
  EXPECT_EQ(nullptr, chain.Transform(0).FindChildByPath(path + "/n"));
  EXPECT_EQ(&chain.Transform(2000), chain.Transform(0).FindChildByPath(path));  // the count came back down
}

TEST(TransformQueries, DepthAndAncestry) {
  GameObjectChain chain(3);
  EXPECT_EQ(0, chain.Transform(0).GetDepth());
  EXPECT_EQ(2, chain.Transform(2).GetDepth());
  EXPECT_TRUE(chain.Transform(2).IsChildOf(chain.Transform(0)));
  EXPECT_TRUE(chain.Transform(2).IsChildOf(chain.Transform(2)));
  EXPECT_FALSE(chain.Transform(0).IsChildOf(chain.Transform(2)));
  Transform& root = chain.Transform(0);
  EXPECT_EQ(root.GetChildrenInternal().begin(), root.FindChildSlot(&chain.Transform(1)));
  EXPECT_EQ(root.GetChildrenInternal().end(), root.FindChildSlot(&chain.Transform(2)));
}

TEST(TransformConsistency, RepairsValuesAndLinks) {
  LogCapture log;
  ScopedGameObject parent("parent");
  ScopedGameObject child("child");
  ScopedGameObject foreign("foreign");
  ScopedGameObject orphan("orphan");
  Transform& transform = parent.transform();
  Transform::ChildList& children = transform.GetChildrenInternal();
  for (int i = 0; i < 3; ++i)
    children.push_back(&child.transform());
  child.transform().SetParentInternal(&transform);
  TaggedPtr<Transform> unloadable;
  unloadable.SetInstanceID(-999998);
  children.push_back(unloadable);
  children.push_back(&foreign.transform());          // its own parent link says it is a root
  orphan.transform().SetParentInternal(&transform);  // not listed by the parent
  transform.SetLocalPositionWithoutNotification(Vector3f(kNaN, 1, std::numeric_limits<float>::infinity()));
  transform.SetLocalRotationWithoutNotification(Quaternionf(0, 0, 0, 0));

  transform.CheckConsistency();
  EXPECT_EQ(Vector3f(0, 1, 0), transform.GetLocalPosition());
  EXPECT_EQ(Quaternionf::identity, transform.GetLocalRotation());
  EXPECT_TRUE(
      log.Contains("CheckConsistency: Transform child is linked multiple times to parent; removed "
                   "extraneous links from parent"));
  EXPECT_TRUE(log.Contains("CheckConsistency: Transform child can't be loaded"));
  EXPECT_TRUE(log.Contains("CheckConsistency: Transform child has another parent"));
  EXPECT_EQ(3u, log.Lines().size());
  ASSERT_EQ(1, transform.GetChildrenCount());
  EXPECT_EQ(&child.transform(), transform.GetChild(0));

  orphan.transform().CheckConsistency();  // the parent takes it back
  ASSERT_EQ(2, transform.GetChildrenCount());
  EXPECT_EQ(&orphan.transform(), transform.GetChild(1));
}

// Three transforms whose parents loop (a under c, b under a, c under b), read by instance ID as a loader
// reads them and woken in file order: game objects before their transforms, so a game object's activity
// is asked for while the loop is still there.
TEST(TransformConsistency, AParentLoopInLoadedDataIsCutWithAnError) {
  LogCapture log;
  Transform* transforms[3];
  GameObject* gameObjects[3];
  const char* names[3] = {"a", "b", "c"};
  for (Transform*& transform : transforms)
    transform =
        static_cast<Transform*>(Object::Produce(ClassID::Transform, 0, kMemBaseObject, kCreateObjectDefault));
  for (int i = 0; i < 3; ++i) {
    GameObjectFields fields;
    fields.name = names[i];
    fields.components = {{ClassID::Transform, transforms[i]->GetInstanceID()}};
    gameObjects[i] = &ReadGameObject(fields);
  }
  for (int i = 0; i < 3; ++i) {
    TransformFields fields;
    fields.gameObject = gameObjects[i]->GetInstanceID();
    fields.children = {transforms[(i + 1) % 3]->GetInstanceID()};
    fields.father = transforms[(i + 2) % 3]->GetInstanceID();
    ReadObjectBytes(*transforms[i], TransformBytes(fields));
  }

  AwakeFromLoadQueue queue(kMemTempAlloc);
  for (GameObject* gameObject : gameObjects)
    queue.Add(*gameObject);
  for (Transform* transform : transforms)
    queue.Add(*transform);
  queue.AwakeFromLoad(kAwakeFromFile);

  EXPECT_TRUE(log.Contains("Transform 'a' is its own ancestor; it was detached from its parent."));
  EXPECT_EQ(1u, log.Lines().size());
  Transform& a = *transforms[0];
  Transform& c = *transforms[2];
  EXPECT_EQ(nullptr, a.GetParent());
  EXPECT_EQ(0, c.GetChildrenCount());
  EXPECT_EQ(2, c.GetDepth());
  EXPECT_TRUE(c.IsChildOf(a));
  EXPECT_EQ(&c, a.FindChildByPath("b/c"));
  const int lastID = gameObjects[2]->GetInstanceID();
  DestroyObjectImmediate(gameObjects[0]);
  EXPECT_EQ(nullptr, Object::IDToPointer(lastID));
}

}  // namespace
