#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Tests/Runtime/Objects/GameObjectTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestScriptingBridge.h"

namespace {

using testing::ElementsAre;

constexpr char kMultipleTimes[] =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or "
    "OnDestroy.";

struct DependencyCase {
  std::initializer_list<const char*> components;
  int destroyed;
  std::string error;
};

TEST(DestroyObject, ComponentsOthersDependOnStay) {
  const DependencyCase cases[] = {
      {{"Transform", "HingeJoint"},
       ClassID::Rigidbody,
       "Can't remove Rigidbody because HingeJoint depends on it"},
      {{"Transform", "TextMesh"},
       ClassID::MeshRenderer,
       "Can't remove MeshRenderer because TextMesh depends on it"},
      {{"Transform", "Light"},
       ClassID::Transform,
       "Can't destroy Transform component of 'Target'. If you want to destroy the game object, please call "
       "'Destroy' "
       "on the game object instead. Destroying the transform component is not allowed."},
  };
  for (const DependencyCase& c : cases) {
    SCOPED_TRACE(c.error);
    ScopedGameObject object("Target", c.components);
    const int count = object->GetComponentCount();
    Component* component = object->QueryComponentExactClassID(c.destroyed);
    ASSERT_NE(nullptr, component);
    std::string error = "stale";
    EXPECT_FALSE(CanRemoveComponent(*component, &error));
    EXPECT_EQ(c.error, error);
    LogCapture log;
    DestroyObjectImmediate(component);
    EXPECT_TRUE(log.Contains(c.error));
    EXPECT_EQ(count, object->GetComponentCount());
    EXPECT_EQ(component, object->QueryComponentExactClassID(c.destroyed));
  }
}

// A second component of the same kind keeps its dependants satisfied.
TEST(DestroyObject, SecondComponentOfTheKindMayGo) {
  ScopedGameObject object("Twice", {"Transform", "TextMesh"});
  RecordingComponent& second = AddRecordingComponent(*object, ClassID::MeshRenderer, "second");
  std::string error = "stale";
  EXPECT_TRUE(CanRemoveComponent(second, &error));
  EXPECT_TRUE(error.empty());
  const int secondID = second.GetInstanceID();
  DestroyObjectImmediate(&second);
  EXPECT_EQ(nullptr, Object::IDToPointer(secondID));
  EXPECT_EQ(3, object->GetComponentCount());
}

TEST(DestroyObject, ComponentIsToldThenRemovedThenDeleted) {
  EventRecording recording;
  ScopedGameObject object("Host");
  RecordingComponent& light = AddRecordingComponent(*object, ClassID::Light, "light");
  RecordedEvents().clear();
  DestroyObjectImmediate(&light);
  EXPECT_THAT(recording.Events(),
              ElementsAre("deactivate light 2", "willDestroy light 0", "deleted light 0"));
  EXPECT_EQ(1, object->GetComponentCount());

  // Without a game object: told, then deleted; on an inactive one: not deactivated.
  auto* loose = ORVEX_NEW(RecordingComponent, kMemBaseObject, ClassID::Light, "loose");
  loose->AllocateAndAssignInstanceID();
  object->SetActive(false);
  RecordingComponent& dormant = AddRecordingComponent(*object, ClassID::Light, "dormant");
  RecordedEvents().clear();
  DestroyObjectImmediate(loose);
  DestroyObjectImmediate(&dormant);
  EXPECT_THAT(recording.Events(), ElementsAre("willDestroy loose 0", "deleted loose 0",
                                              "willDestroy dormant 0", "deleted dormant 0"));
}

TEST(DestroyObject, ComponentThatDestroysItselfWhileDeactivatedStopsTheDestruction) {
  EventRecording recording;
  ScopedGameObject object("Host");
  RecordingComponent& light = AddRecordingComponent(*object, ClassID::Light, "light");
  light.onDeactivate = [&object](RecordingComponent& self) {
    const int index = object->GetComponentIndex(&self);
    object->RemoveComponentAtIndex(index);
    Object::DestroySingleObject(&self);
  };
  RecordedEvents().clear();
  DestroyObjectImmediate(&light);
  EXPECT_THAT(recording.Events(), ElementsAre("deactivate light 2", "deleted light 0"));
}

TEST(DestroyObject, RectTransformAndAssetBundlesAreRefused) {
  ScopedGameObject object("Panel", {"RectTransform"});
  ASSERT_EQ(ClassID::RectTransform, object->GetComponentClassIDAtIndex(0));
  ObjectHandle bundle = ProduceForTest(ClassID::AssetBundle);
  LogCapture log;
  DestroyObjectImmediate(object->GetComponentAtIndex(0));
  DestroyObjectImmediate(bundle.get());
  EXPECT_TRUE(log.Contains(
      "Can't destroy RectTransform component of 'Panel'. If you want to destroy the game object, "
      "please call 'Destroy' on the game object instead. Destroying the RectTransform component "
      "is not allowed."));
  EXPECT_TRUE(log.Contains(
      "Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy "
      "an asset bundle."));
  EXPECT_EQ(1, object->GetComponentCount());
  EXPECT_TRUE(IsAlive(bundle.get(), bundle->GetInstanceID()));
}

TEST(DestroyObject, ImmediateDestructionBanSparesComponentsAndGameObjects) {
  ScopedGameObject object("Banned", {"Transform", "Light"});
  Object* material = Object::Produce(ClassID::Material, 0, kMemBaseObject, kCreateObjectDefault);
  const int materialID = material->GetInstanceID();
  LogCapture log;
  SetDisableImmediateDestruction(1);
  DestroyObjectImmediate(object->QueryComponentExactClassID(ClassID::Light));
  DestroyObjectImmediate(object.get());
  DestroyObjectImmediate(material);
  SetDisableImmediateDestruction(0);
  EXPECT_TRUE(
      log.Contains("Destroying components immediately is not permitted during physics trigger/contact, "
                   "animation event callbacks or OnValidate. You must use Destroy instead."));
  EXPECT_TRUE(
      log.Contains("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                   "animation event callbacks or OnValidate. You must use Destroy instead."));
  EXPECT_EQ(2, object->GetComponentCount());
  EXPECT_TRUE(object.Alive());
  EXPECT_EQ(nullptr, Object::IDToPointer(materialID));
}

TEST(DestroyObject, ScriptComponentsAreNamedByTheirScript) {
  ScriptingClassPtr klass = MakeManagedClass("Game", "Mover");
  ScopedGameObject object("Scripted");
  auto* script = static_cast<Component*>(
      Object::Produce(ClassID::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
  object->AddComponentInternal(script);
  ObjectHandle asset = ProduceForTest(ClassID::ScriptAsset);
  Scripting::SetScriptAssetInfo(*asset, {klass, 0, false});
  Scripting::SetScript(*script, asset.get());
  EXPECT_EQ("Mover (Script)", GetComponentDisplayName(*script));
  EXPECT_EQ("Transform", GetComponentDisplayName(*object->GetTransform()));

  Scripting::SetScriptBehaviourBeingDestroyed(*script, true);
  {
    LogCapture log;
    DestroyObjectImmediate(script);
    EXPECT_TRUE(log.Contains(kMultipleTimes));
    EXPECT_EQ(2, object->GetComponentCount());
  }
  Scripting::SetScriptBehaviourBeingDestroyed(*script, false);
  const int scriptID = script->GetInstanceID();
  DestroyObjectImmediate(script);
  EXPECT_EQ(nullptr, Object::IDToPointer(scriptID));
}

// Three children, each with a child; every game object carries a recording component.
class Tree : public testing::Test {
 protected:
  Tree() {
    for (int i = 0; i < 3; ++i) {
      children.emplace_back(std::make_unique<ScopedGameObject>("Child" + std::to_string(i)));
      grandchildren.emplace_back(std::make_unique<ScopedGameObject>("Grandchild" + std::to_string(i)));
      LinkChild(*root, **children.back());
      LinkChild(**children.back(), **grandchildren.back());
      AddRecordingComponent(**children.back(), ClassID::Light, "c" + std::to_string(i));
      AddRecordingComponent(**grandchildren.back(), ClassID::Light, "g" + std::to_string(i));
    }
    AddRecordingComponent(*root, ClassID::Light, "root");
    RecordedEvents().clear();
  }

  std::vector<int> TreeIDs() const {
    std::vector<int> ids = {root.InstanceID()};
    for (const auto& objects : {&children, &grandchildren}) {
      for (const auto& object : *objects)
        ids.push_back(object->InstanceID());
    }
    return ids;
  }

  EventRecording recording;
  ScopedGameObject parent{"Parent"};
  ScopedGameObject root{"Root"};
  std::vector<std::unique_ptr<ScopedGameObject>> children;
  std::vector<std::unique_ptr<ScopedGameObject>> grandchildren;
};

TEST_F(Tree, DestroyingAGameObjectDeletesItsWholeTreeDeepestFirst) {
  LinkChild(*parent, *root);
  AddRecordingComponent(*parent, ClassID::Light, "parent");
  const std::vector<int> ids = TreeIDs();
  DestroyObjectImmediate(root.get());
  for (int id : ids)
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
  std::vector<std::string> deleted;
  for (const std::string& event : recording.Events()) {
    if (event.rfind("deleted", 0) == 0) deleted.push_back(event);
  }
  EXPECT_THAT(deleted, ElementsAre("deleted g0 0", "deleted c0 0", "deleted g1 0", "deleted c1 0",
                                   "deleted g2 0", "deleted c2 0", "deleted root 0"));
  // Every component is told before anything is deleted.
  const auto firstDeleted = std::find(recording.Events().begin(), recording.Events().end(), "deleted g0 0");
  EXPECT_EQ(7, std::count_if(recording.Events().begin(), firstDeleted,
                             [](const std::string& event) { return event.rfind("willDestroy", 0) == 0; }));
  EXPECT_EQ(0, parent->GetTransform()->GetChildrenCount());
  EXPECT_THAT(recording.Events(), testing::Contains("OnTransformChildrenChanged parent 0"));
}

// Components added by handlers while the tree is told of its destruction are deleted with it.
TEST_F(Tree, ComponentsAddedDuringTheAnnouncementAreDeletedToo) {
  std::vector<int> added;
  for (auto& child : children) {
    auto& component = static_cast<RecordingComponent&>(*(*child)->GetComponentAtIndex(1));
    component.onWillDestroy = [&added](RecordingComponent& self) {
      for (int i = 0; i < 8; ++i)
        added.push_back(
            AddRecordingComponent(*self.GetGameObject(), ClassID::Light, "extra").GetInstanceID());
    };
  }
  DestroyObjectImmediate(root.get());
  ASSERT_EQ(24u, added.size());
  for (int id : added)
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
  for (int id : TreeIDs())
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
}

// A grandchild's component destroys the root while the grandchild deactivates itself: the grandchild,
// whose pass is still running, stays with its subtree, detached; the rest of the tree goes.
TEST_F(Tree, GameObjectInsideItsActivationPassSurvivesTheTree) {
  ScopedGameObject great("Great");
  LinkChild(**grandchildren[1], *great);
  auto& component = static_cast<RecordingComponent&>(*(*grandchildren[1])->GetComponentAtIndex(1));
  component.onDeactivate = [this](RecordingComponent&) { DestroyObjectImmediate(root.get()); };
  LogCapture log;
  (*grandchildren[1])->SetActive(false);
  EXPECT_TRUE(log.Contains("Cannot destroy GameObject while it is being activated or deactivated."));
  EXPECT_FALSE(root.Alive());
  EXPECT_FALSE(children[1]->Alive());
  EXPECT_FALSE(grandchildren[0]->Alive());
  EXPECT_TRUE(grandchildren[1]->Alive());
  EXPECT_TRUE(great.Alive());
  EXPECT_EQ(nullptr, grandchildren[1]->transform().GetParent());
  EXPECT_EQ(&great.transform(), grandchildren[1]->transform().GetChild(0));
}

TEST_F(Tree, NothingIsDestroyedWhileAnActivationPassRuns) {
  auto& component = static_cast<RecordingComponent&>(*(*children[0])->GetComponentAtIndex(1));
  std::vector<Object*> targets = {children[0]->get(), grandchildren[0]->get(),
                                  (*children[0])->GetComponentAtIndex(1)};
  component.onDeactivate = [&targets](RecordingComponent&) {
    for (Object* target : targets)
      DestroyObjectImmediate(target);
  };
  LogCapture log;
  (*children[0])->SetActive(false);
  EXPECT_TRUE(log.Contains("Cannot destroy GameObject while it is being activated or deactivated."));
  EXPECT_TRUE(log.Contains("Cannot destroy Component while GameObject is being activated or deactivated."));
  EXPECT_TRUE(children[0]->Alive());
  EXPECT_TRUE(grandchildren[0]->Alive());
  EXPECT_EQ(2, (*children[0])->GetComponentCount());
}

// While a game object is taken apart, a destroy callback or a handler of the parent change may destroy its
// parent, whose destruction takes this game object too: the first destruction then stops quietly, and the
// parent's has taken the whole family.
TEST(DestroyObject, CallbackThatDestroysTheParentEndsTheDestruction) {
  enum class Trigger { kWillDestroyComponent, kBeforeParentChanged };
  for (const Trigger trigger : {Trigger::kWillDestroyComponent, Trigger::kBeforeParentChanged}) {
    SCOPED_TRACE(static_cast<int>(trigger));
    EventRecording recording;
    ScopedGameObject parent("Parent");
    ScopedGameObject object("Object");
    ScopedGameObject child("Child");
    LinkChild(*parent, *object);
    LinkChild(*object, *child);
    RecordingComponent& first = AddRecordingComponent(*object, ClassID::FlareLayer, "first");
    AddRecordingComponent(*object, ClassID::Light, "second");
    if (trigger == Trigger::kWillDestroyComponent) {
      first.onWillDestroy = [&parent](RecordingComponent&) { DestroyObjectImmediate(parent.get()); };
    } else {
      TestMessageHook() = [&](Object& receiver, int messageID, MessageData&) {
        if (messageID == kBeforeTransformParentChanged.messageID && &receiver == &first)
          DestroyObjectImmediate(parent.get());
      };
    }
    DestroyObjectImmediate(object.get());
    TestMessageHook() = nullptr;
    EXPECT_FALSE(parent.Alive());
    EXPECT_FALSE(object.Alive());
    EXPECT_FALSE(child.Alive());
  }
}

TEST(DestroyObject, ByInstanceIDDeletesWhatIsInMemoryOnce) {
  Object* first = Object::Produce(ClassID::Material, 0, kMemBaseObject, kCreateObjectDefault);
  Object* second = Object::Produce(ClassID::Mesh, 0, kMemBaseObject, kCreateObjectDefault);
  const int ids[] = {first->GetInstanceID(), 0, second->GetInstanceID(), first->GetInstanceID(), 123456};
  DestroyObjectsByInstanceID(ids, 5);
  EXPECT_EQ(nullptr, Object::IDToPointer(ids[0]));
  EXPECT_EQ(nullptr, Object::IDToPointer(ids[2]));
  DestroyObjectsByInstanceID(nullptr, 3);
}

TEST(DestroyObject, PersistentObjectsLeaveTheirFileFirst) {
  InMemoryPersistentManager manager;
  int id = 0;
  SerializedIdentifierToInstanceID(1, LocalSerializedObjectIdentifier{1, 77}, id);
  ASSERT_GT(id, 0);
  Object* material = Object::Produce(ClassID::Material, id, kMemBaseObject, kCreateObjectDefault);
  material->SetIsPersistent(true);
  LocalSerializedObjectIdentifier before;
  InstanceIDToSerializedIdentifier(id, before);
  EXPECT_EQ(77, before.localIdentifierInFile);

  Object::DestroySingleObject(material);
  EXPECT_EQ(nullptr, Object::IDToPointer(id));
  LocalSerializedObjectIdentifier after;
  InstanceIDToSerializedIdentifier(id, after);
  EXPECT_EQ(0, after.localIdentifierInFile);
  EXPECT_EQ(nullptr, ReadObjectFromPersistentManager(0));
  EXPECT_EQ(nullptr, ReadObjectFromPersistentManager(-2));
}

}  // namespace
