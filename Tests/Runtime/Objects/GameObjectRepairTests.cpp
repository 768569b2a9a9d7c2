#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/Objects/RectTransform.h"
#include "Tests/Runtime/Objects/GameObjectTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

// Components produced as loading produces them: registered, with their link to the game object read.
class LoadedScene : public testing::Test {
 protected:
  // Newest first, without the add and remove rules: some of these objects are deliberately broken.
  ~LoadedScene() override {
    for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
      Object::DestroySingleObject(Object::IDToPointer(*it));
  }

  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): what to make, then whose it is
  Component& Make(int classID, int gameObjectID) {
    auto& component =
        static_cast<Component&>(*Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<uint8_t> link;
    AppendInt32(link, gameObjectID);
    AppendInt32(link, 0);
    ReadObjectBytes(component, link);
    m_Made.push_back(component.GetInstanceID());
    return component;
  }
  // Made before its components, so they can name it.
  GameObject& MakeGameObject() {
    auto& gameObject = static_cast<GameObject&>(
        *Object::Produce(ClassID::GameObject, 0, kMemBaseObject, kCreateObjectDefault));
    m_Made.push_back(gameObject.GetInstanceID());
    return gameObject;
  }
  void List(GameObject& gameObject, const std::vector<Component*>& components, const char* name = "Loaded") {
    GameObjectFields fields;
    fields.name = name;
    for (Component* component : components)
      fields.components.emplace_back(component->GetClassIDVirtual(), component->GetInstanceID());
    ReadObjectBytes(gameObject, GameObjectBytes(fields));
  }

 private:
  std::vector<int> m_Made;
};

TEST_F(LoadedScene, TransformMovesToTheFront) {
  GameObject& object = MakeGameObject();
  Component& light = Make(ClassID::Light, object.GetInstanceID());
  Component& camera = Make(ClassID::Camera, object.GetInstanceID());
  Component& transform = Make(ClassID::Transform, object.GetInstanceID());
  List(object, {&light, &camera, &transform});
  LogCapture log;
  object.CheckConsistency();
  EXPECT_TRUE(log.Empty()) << log.Text();
  EXPECT_EQ(&transform, object.GetComponentAtIndex(0));
  EXPECT_EQ(&camera, object.GetComponentAtIndex(1));
  EXPECT_EQ(&light, object.GetComponentAtIndex(2));
}

TEST_F(LoadedScene, SecondTransformIsMergedIntoTheFirst) {
  GameObject& object = MakeGameObject();
  auto& first = static_cast<Transform&>(Make(ClassID::Transform, object.GetInstanceID()));
  auto& second = static_cast<Transform&>(Make(ClassID::Transform, object.GetInstanceID()));
  List(object, {&first, &second});
  ScopedGameObject child("Child");
  second.GetChildrenInternal().push_back(&child.transform());
  child.transform().SetParentInternal(&second);
  const int secondID = second.GetInstanceID();

  object.CheckConsistency();
  EXPECT_EQ(1, object.GetComponentCount());
  EXPECT_EQ(&first, object.GetTransform());
  EXPECT_EQ(nullptr, Object::IDToPointer(secondID));
  EXPECT_EQ(&first, child.transform().GetParent());
  ASSERT_EQ(1, first.GetChildrenCount());
  EXPECT_EQ(&child.transform(), first.GetChild(0));
}

// A Transform and then a RectTransform: the RectTransform stays, with the Transform's pose and place.
TEST_F(LoadedScene, RectTransformKeepsThePoseOfAPlainTransform) {
  ScopedGameObject parent("Parent");
  GameObject& object = MakeGameObject();
  auto& plain = static_cast<Transform&>(Make(ClassID::Transform, object.GetInstanceID()));
  auto& rect = static_cast<Transform&>(Make(ClassID::RectTransform, object.GetInstanceID()));
  plain.SetLocalPositionWithoutNotification(Vector3f(1, 2, 3));
  plain.SetLocalScaleWithoutNotification(Vector3f(2, 2, 2));
  plain.SetLocalRotationWithoutNotification(Quaternionf(0, 1, 0, 0));
  parent.transform().GetChildrenInternal().push_back(&plain);
  plain.SetParentInternal(&parent.transform());
  List(object, {&plain, &rect});
  const int plainID = plain.GetInstanceID();

  object.CheckConsistency();
  EXPECT_EQ(nullptr, Object::IDToPointer(plainID));
  ASSERT_EQ(1, object.GetComponentCount());
  EXPECT_EQ(&rect, object.GetTransform());
  EXPECT_EQ(3.0f, rect.GetLocalPosition().z);
  EXPECT_EQ(2.0f, rect.GetLocalScale().y);
  EXPECT_EQ(1.0f, rect.GetLocalRotation().y);
  EXPECT_EQ(kUniformScaleTransform, rect.GetLocalTransformType());
  EXPECT_EQ(&parent.transform(), rect.GetParent());
  EXPECT_EQ(&rect, parent.transform().GetChild(0));
}

TEST_F(LoadedScene, PersistentObjectKeepsDuplicateTransformsUnlessForced) {
  GameObject& object = MakeGameObject();
  Component& first = Make(ClassID::Transform, object.GetInstanceID());
  Component& second = Make(ClassID::Transform, object.GetInstanceID());
  List(object, {&first, &second});
  object.SetIsPersistent(true);
  object.EnsureUniqueTransformFirst(false, false);
  EXPECT_EQ(2, object.GetComponentCount());
  object.EnsureUniqueTransformFirst(false, true);
  EXPECT_EQ(1, object.GetComponentCount());
  object.SetIsPersistent(false);
}

TEST_F(LoadedScene, GameObjectWithoutComponentsGetsATransform) {
  GameObject& object = MakeGameObject();
  List(object, {});
  LogCapture log;
  object.CheckConsistency();
  EXPECT_TRUE(log.Contains("Transform component could not be found on game object. Adding one!"));
  ASSERT_EQ(1, object.GetComponentCount());
  EXPECT_NE(nullptr, object.GetTransform());
  EXPECT_EQ(&object, object.GetTransform()->GetGameObject());
  DestroyObjectImmediate(&object);  // with the transform it was given
}

TEST_F(LoadedScene, BrokenComponentsAreRepairedOrRemovedWithReports) {
  RecordingPersistentManager manager;
  manager.loadableClasses[2000] = ClassID::Renderer;  // available, but nothing can be produced for it
  GameObject& other = MakeGameObject();
  GameObject& object = MakeGameObject();
  Component& transform = Make(ClassID::Transform, object.GetInstanceID());
  Component& foreign = Make(ClassID::Light, other.GetInstanceID());
  Component& detached = Make(ClassID::Camera, 0);
  GameObjectFields fields;
  fields.name = "Broken";
  fields.components = {{ClassID::Transform, transform.GetInstanceID()},
                       {ClassID::MeshFilter, -999998},
                       {ClassID::Light, foreign.GetInstanceID()},
                       {ClassID::Renderer, 2000},
                       {ClassID::Camera, detached.GetInstanceID()}};
  ReadObjectBytes(object, GameObjectBytes(fields));

  LogCapture log;
  object.CheckConsistency();
  EXPECT_TRUE(
      log.Contains("Component MeshFilter could not be loaded when loading game object. Cleaning up!"));
  EXPECT_TRUE(log.Contains("Failed to load component (Light)! Removing it!"));
  EXPECT_TRUE(log.Contains("Failed to load component (Renderer)! Removing it!"));
  EXPECT_TRUE(log.Contains("Component (Camera) has a broken GameObject reference. Fixing!"));
  ASSERT_EQ(2, object.GetComponentCount());
  EXPECT_EQ(&detached, object.GetComponentAtIndex(1));
  EXPECT_EQ(&object, detached.GetGameObject());
  EXPECT_EQ(&other, foreign.GetGameObject());
  EXPECT_EQ(13, foreign.GetHideFlags());
}

// A component whose game object does not list it is appended, and the game object hears of it.
TEST_F(LoadedScene, ComponentMissingFromItsGameObjectIsAppended) {
  EventRecording recording;
  ScopedGameObject object("Owner", {"Transform", "Light"});
  Component& camera = Make(ClassID::Camera, object.InstanceID());
  LogCapture log;
  camera.CheckConsistency();
  EXPECT_TRUE(log.Contains("CheckConsistency: GameObject does not reference component Camera. Fixing."));
  EXPECT_EQ(2, object->GetComponentIndex(&camera));
  EXPECT_THAT(recording.Events(), testing::Contains(testing::StartsWith("OnDidAddComponent Light")));
  log.Clear();
  camera.CheckConsistency();
  EXPECT_TRUE(log.Empty());
}

}  // namespace
