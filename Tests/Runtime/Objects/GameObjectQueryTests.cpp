#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Tests/Runtime/Objects/GameObjectTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Support/TestScriptingBridge.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr uint16_t kMainCameraTag = 5;

// A tagged game object as loading makes one, destroyed at the end of the test.
class TaggedObject {
 public:
  TaggedObject(const char* name, uint16_t tag, std::initializer_list<const char*> components = {})
      : m_GameObject(LoadGameObject({.name = name, .tag = tag})), m_InstanceID(m_GameObject.GetInstanceID()) {
    AddComponentsByName(m_GameObject, components);
  }
  ~TaggedObject() {
    if (Object::IDToPointer(m_InstanceID) == &m_GameObject) DestroyObjectImmediate(&m_GameObject);
  }
  TaggedObject(const TaggedObject&) = delete;
  TaggedObject& operator=(const TaggedObject&) = delete;
  GameObject& operator*() { return m_GameObject; }
  GameObject* operator->() { return &m_GameObject; }

 private:
  GameObject& m_GameObject;
  int m_InstanceID;
};

TEST(GameObjectQueries, TagSearchesSeeOnlyActiveTaggedObjects) {
  TaggedObject first("First", 20001);
  TaggedObject other("Other", 20002);
  TaggedObject second("Second", 20001);
  TaggedObject untagged("Untagged", 0);
  EXPECT_EQ(&*first, FindGameObjectWithTag(20001));
  std::vector<GameObject*> found;
  FindGameObjectsWithTag(20001, found);
  EXPECT_THAT(found, ElementsAre(&*first, &*second));
  EXPECT_EQ(nullptr, FindGameObjectWithTag(0));

  first->SetActive(false);
  EXPECT_EQ(&*second, FindGameObjectWithTag(20001));
  second->SetActive(false);
  EXPECT_EQ(nullptr, FindGameObjectWithTag(20001));
}

TEST(GameObjectQueries, TagNamesFromScriptsMustBeDefined) {
  EXPECT_EQ(kMainCameraTag, TagFromScriptString("MainCamera"));
  EXPECT_EQ(0, TagFromScriptString("Untagged"));
  try {
    TagFromScriptString("Nonexistent");
    ADD_FAILURE() << "no exception";
  } catch (const zemra::OrvexException& exception) {
    EXPECT_EQ("Tag: Nonexistent is not defined!", exception.GetMessageUtf8());
  }
}

TEST(GameObjectQueries, MainCameraIsTheFirstEnabledOne) {
  TaggedObject disabled("Disabled", kMainCameraTag, {"Transform", "Camera"});
  TaggedObject enabled("Enabled", kMainCameraTag, {"Transform", "Camera"});
  TaggedObject untagged("Untagged", 0, {"Transform", "Camera"});
  auto* disabledCamera = static_cast<Behaviour*>(disabled->QueryComponentExactClassID(ClassID::Camera));
  disabledCamera->SetEnabled(false);
  EXPECT_EQ(enabled->QueryComponentExactClassID(ClassID::Camera), FindMainCamera());
  disabledCamera->SetEnabled(true);
  EXPECT_EQ(disabledCamera, FindMainCamera());
}

// Parent (inactive) > child (own flag set) > grandchild, each with a light; a camera on the child.
class QueryTree : public testing::Test {
 protected:
  QueryTree() {
    LinkChild(*parent, *child);
    LinkChild(*child, *grandchild);
  }
  Component* Light(ScopedGameObject& object) { return object->QueryComponentExactClassID(ClassID::Light); }

  ScopedGameObject parent{"Parent", {"Transform", "Light"}};
  ScopedGameObject child{"Child", {"Transform", "Light", "Camera"}};
  ScopedGameObject grandchild{"Grandchild", {"Transform", "Light"}};
};

TEST_F(QueryTree, ComponentsInChildrenWalkDepthFirst) {
  std::vector<Component*> found;
  GetComponentsInChildren(*parent, false, ClassID::Behaviour, found);
  EXPECT_THAT(found, ElementsAre(Light(parent), Light(child),
                                 child->QueryComponentExactClassID(ClassID::Camera), Light(grandchild)));

  found.clear();
  GetComponentsInChildrenExactClassID(*parent, ClassID::Light, found);
  EXPECT_THAT(found, ElementsAre(Light(parent), Light(child), Light(grandchild)));

  parent->SetActive(false);
  found.clear();
  GetComponentsInChildren(*parent, false, ClassID::Light, found);
  EXPECT_THAT(found, IsEmpty());
  GetComponentsInChildren(*parent, true, ClassID::Light, found);
  EXPECT_EQ(3u, found.size());
  found.clear();
  GetComponentsInChildrenExactClassID(*parent, ClassID::Light, found);
  EXPECT_EQ(3u, found.size());
}

TEST_F(QueryTree, ComponentInParentsWalksUp) {
  EXPECT_EQ(child->QueryComponentExactClassID(ClassID::Camera),
            GetComponentInParentsExactClassID(*grandchild, ClassID::Camera));
  EXPECT_EQ(Light(grandchild), GetComponentInParentsExactClassID(*grandchild, ClassID::Light));
  EXPECT_EQ(nullptr, GetComponentInParentsExactClassID(*grandchild, ClassID::Behaviour));  // exact class only
  EXPECT_EQ(nullptr, GetComponentInParentsExactClassID(*parent, ClassID::Camera));
}

TEST(GameObjectQueries, ObjectToStringNamesTheScriptType) {
  ScopedGameObject sun("Sun", {"Transform", "Light"});
  EXPECT_EQ("Sun (OrvexEngine.Light)", ObjectToString(sun->QueryComponentExactClassID(ClassID::Light)));
  EXPECT_EQ("Sun (OrvexEngine.GameObject)", ObjectToString(sun.get()));
  EXPECT_EQ("null", ObjectToString(nullptr));

  ScriptingClassPtr mover = MakeManagedClass("Game.AI", "Mover");
  ScriptingClassPtr plain = MakeManagedClass("", "Plain");
  auto* script = static_cast<Component*>(
      Object::Produce(ClassID::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
  sun->AddComponentInternal(script);
  EXPECT_EQ("Sun ()", ObjectToString(script));
  ObjectHandle moverAsset = ProduceForTest(ClassID::ScriptAsset);
  ObjectHandle plainAsset = ProduceForTest(ClassID::ScriptAsset);
  Scripting::SetScriptAssetInfo(*moverAsset, {mover, 0, false});
  Scripting::SetScriptAssetInfo(*plainAsset, {plain, 0, false});
  Scripting::SetScript(*script, moverAsset.get());
  EXPECT_EQ("Sun (Game.AI.Mover)", ObjectToString(script));
  Scripting::SetScript(*script, plainAsset.get());
  EXPECT_EQ("Sun (Plain)", ObjectToString(script));

  // Finding by script: the class or a subclass, with a managed instance.
  ScriptingClassPtr derived = MakeManagedClass("", "DerivedPlain", plain);
  ObjectHandle derivedAsset = ProduceForTest(ClassID::ScriptAsset);
  Scripting::SetScriptAssetInfo(*derivedAsset, {derived, 0, false});
  EXPECT_EQ(script, FindComponentByScript(*sun, ClassID::ScriptBehaviour, plainAsset.get()));
  EXPECT_EQ(nullptr, FindComponentByScript(*sun, ClassID::ScriptBehaviour, derivedAsset.get()));
  EXPECT_EQ(nullptr, FindComponentByScript(*sun, ClassID::ScriptBehaviour, nullptr));
  EXPECT_EQ(sun->GetTransform(), FindComponentByScript(*sun, ClassID::Component, nullptr));
}

TEST(GameObjectQueries, ResetComponentToDefaultsRestoresIdentity) {
  ScopedGameObject object("Moved");
  Transform& transform = object.transform();
  transform.SetLocalScaleWithoutNotification(Vector3f(3, 3, 3));
  ResetComponentToDefaults(transform);
  EXPECT_EQ(1.0f, transform.GetLocalScale().x);
}

// Receivers in ascending instance-ID order; one destroyed by an earlier receiver hears nothing.
TEST(GameObjectQueries, BroadcastReachesActiveObjectsInInstanceIDOrder) {
  EventRecording recording;
  auto newer =
      std::make_unique<ScopedGameObject>("Newer", std::initializer_list<const char*>{"Transform", "Camera"});
  auto older =
      std::make_unique<ScopedGameObject>("Older", std::initializer_list<const char*>{"Transform", "Camera"});
  auto inactive = std::make_unique<ScopedGameObject>(
      "Inactive", std::initializer_list<const char*>{"Transform", "Camera"});
  (*inactive)->SetActive(false);
  // Runtime IDs go down: the game object made last has the lowest ID and is told first.
  TestMessageHook() = [&](Object&, int, MessageData&) {
    if (newer->Alive()) DestroyObjectImmediate(newer->get());
  };
  MessageData none;
  SendMessageToActiveGameObjects(kApplicationQuit, none);
  std::vector<std::string> quits;
  for (const std::string& event : recording.Events()) {
    if (event.rfind("OnApplicationQuit", 0) == 0) quits.push_back(event);
  }
  EXPECT_THAT(quits, ElementsAre("OnApplicationQuit Camera 0"));
  EXPECT_FALSE(newer->Alive());
  EXPECT_TRUE(older->Alive());
}

}  // namespace
