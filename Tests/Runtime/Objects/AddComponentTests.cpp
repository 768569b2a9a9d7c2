#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/Objects/GameObjectScripting.h"
#include "Tests/Runtime/Objects/GameObjectTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestScriptingBridge.h"

namespace {

using testing::ElementsAre;

std::vector<int> ClassIDs(const GameObject& gameObject) {
  std::vector<int> classIDs;
  classIDs.reserve(static_cast<size_t>(gameObject.GetComponentCount()));
  for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    classIDs.push_back(gameObject.GetComponentClassIDAtIndex(i));
  return classIDs;
}

struct RefusalCase {
  const char* description;
  std::vector<const char*> existing;
  int added;
  std::string error;
};

TEST(AddComponent, RefusalsLeaveTheGameObjectUnchanged) {
  const RefusalCase cases[] = {
      {"conflict",
       {"Transform", "SpriteRenderer"},
       ClassID::MeshFilter,
       "Can't add component 'MeshFilter' to Target because it conflicts with the existing 'SpriteRenderer' "
       "derived "
       "component!"},
      {"duplicate",
       {"Transform", "Rigidbody"},
       ClassID::Rigidbody,
       "Can't add component 'Rigidbody' to Target because such a component is already added to the game "
       "object!"},
      {"second transform",
       {"Transform"},
       ClassID::Transform,
       "Can't add component 'Transform' to Target because such a component is already added to the game "
       "object!"},
      {"abstract",
       {"Transform"},
       ClassID::Renderer,
       "Cannot add component of type 'Renderer' because it is abstract. Add component of type that is "
       "derived from "
       "'Renderer' instead."},
      {"not a component",
       {"Transform"},
       ClassID::Material,
       "Can't add component because 'Material' is not derived from Component."},
      {"abstract requirement",
       {"Transform"},
       ClassID::AudioLowPassFilter,
       "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game "
       "object "
       "'Target' first."},
      {"conflicting requirement",
       {"Transform", "Rigidbody2D"},
       ClassID::HingeJoint,
       "Can't add component 'HingeJoint' to Target because it conflicts with the existing 'Rigidbody2D' "
       "derived "
       "component!"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.description);
    ScopedGameObject object("Target", {});
    for (const char* name : c.existing)
      ASSERT_NE(nullptr, AddComponentByName(*object, name, nullptr));
    const std::vector<int> before = ClassIDs(*object);
    std::string error;
    EXPECT_EQ(nullptr, AddComponent(*object, c.added, nullptr, &error));
    EXPECT_EQ(c.error, error);
    EXPECT_EQ(before, ClassIDs(*object));
    EXPECT_EQ(nullptr, AddComponent(*object, c.added, nullptr, nullptr));  // silently without an error string
  }
}

TEST(AddComponent, RequiredComponentsAreAddedFirst) {
  ScopedGameObject object("Label");
  std::string error;
  Component* textMesh = AddComponent(*object, ClassID::TextMesh, nullptr, &error);
  ASSERT_NE(nullptr, textMesh);
  EXPECT_EQ(ClassID::TextMesh, textMesh->GetClassID());
  EXPECT_THAT(ClassIDs(*object), ElementsAre(ClassID::Transform, ClassID::MeshRenderer, ClassID::TextMesh));
  EXPECT_TRUE(error.empty());

  ScopedGameObject bare("Bare", {});
  Component* joint = AddComponent(*bare, ClassID::HingeJoint, nullptr, &error);
  ASSERT_NE(nullptr, joint);
  EXPECT_THAT(ClassIDs(*bare), ElementsAre(ClassID::Transform, ClassID::Rigidbody, ClassID::HingeJoint));
}

TEST(AddComponent, MultipleAllowedClassesCanBeAddedAgain) {
  ScopedGameObject object("Colliders", {"Transform", "BoxCollider"});
  EXPECT_NE(nullptr, AddComponent(*object, ClassID::BoxCollider, nullptr, nullptr));
  EXPECT_EQ(2, object->CountDerivedComponents(ClassID::BoxCollider));
}

TEST(AddComponent, ByNameWithOrWithoutTheEnginePrefix) {
  ScopedGameObject object("Named");
  std::string error;
  Component* light = AddComponentByName(*object, "OrvexEngine.Light", &error);
  ASSERT_NE(nullptr, light);
  EXPECT_EQ(ClassID::Light, light->GetClassID());
  EXPECT_EQ(nullptr, AddComponentByName(*object, "Nope", &error));
  EXPECT_EQ("Can't add component because class 'Nope' doesn't exist!", error);
  EXPECT_EQ(nullptr, AddComponentByName(*object, "OrvexEngine.Material", &error));
  EXPECT_EQ("Can't add component because 'Material' is not derived from Component.", error);
}

TEST(AddComponent, UncheckedAddRefusesOnlyASecondPlainTransform) {
  ScopedGameObject object("Unchecked");
  std::string error;
  EXPECT_EQ(nullptr, AddComponentUnchecked(*object, ClassID::Transform, nullptr, nullptr, &error));
  EXPECT_EQ("Can't add a Transform component because one is already added.", error);
  EXPECT_EQ(nullptr, AddComponentUnchecked(*object, ClassID::Renderer, nullptr, nullptr, &error));
  EXPECT_EQ("Can't add component because the component 'Renderer' can't be produced.", error);

  // A RectTransform replaces the plain transform, taking its place first in the list.
  Component* rect = AddComponentUnchecked(*object, ClassID::RectTransform, nullptr, nullptr, &error);
  ASSERT_NE(nullptr, rect);
  EXPECT_THAT(ClassIDs(*object), ElementsAre(ClassID::RectTransform));
  EXPECT_EQ(rect, object->GetTransform());
}

TEST(AddComponent, GeneratedPrefabCannotBeChanged) {
  ScopedGameObject object("Prefab");
  object->SetHideFlags(8);
  object->SetIsPersistent(true);
  std::string error;
  EXPECT_EQ(nullptr, AddComponent(*object, ClassID::Light, nullptr, &error));
  EXPECT_EQ(
      "Can't add component 'Light' to Prefab because the game object is a generated prefab and can only be "
      "modified through an AssetPostprocessor.",
      error);
  object->SetIsPersistent(false);
}

// A handler of "OnDidAddComponent" that destroys the game object ends the adding: nothing more is done to
// the game object or to the component, and the names left are not added.
TEST(AddComponent, HandlerThatDestroysTheGameObjectEndsTheAdding) {
  EventRecording recording;
  for (const bool byName : {false, true}) {
    SCOPED_TRACE(byName);
    ScopedGameObject object("Host", {"Transform", "Light"});
    TestMessageHook() = [&object](Object&, int messageID, MessageData&) {
      if (messageID == kDidAddComponent.messageID) DestroyObjectImmediate(object.get());
    };
    if (byName)
      AddComponentsByName(*object, {"MeshFilter", "MeshRenderer"});
    else
      EXPECT_EQ(nullptr, AddComponent(*object, ClassID::MeshFilter, nullptr, nullptr));
    TestMessageHook() = nullptr;
    EXPECT_FALSE(object.Alive());
  }
}

TEST(CreateGameObject, MakesAnActiveNamedObjectWithItsComponents) {
  LogCapture log;
  GameObject& created = CreateGameObject("Lamp", {"Transform", "Light", "Nope"});
  EXPECT_STREQ("Lamp", created.GetName());
  EXPECT_TRUE(created.IsActive());
  EXPECT_THAT(ClassIDs(created), ElementsAre(ClassID::Transform, ClassID::Light));
  EXPECT_TRUE(log.Contains("Can't add component because class 'Nope' doesn't exist!"));
  DestroyObjectImmediate(&created);

  GameObject& hidden = CreateGameObjectWithHideFlags("Hidden", 0, 1, {"Transform", nullptr, "Light"});
  EXPECT_FALSE(hidden.IsActive());
  EXPECT_EQ(1, hidden.GetHideFlags());
  EXPECT_EQ(1, hidden.GetTransform()->GetHideFlags());
  EXPECT_THAT(ClassIDs(hidden), ElementsAre(ClassID::Transform));  // the list ends at the first null
  DestroyObjectImmediate(&hidden);
}

// Script classes and their assets, as the script runtime would describe them.
class ScriptComponents : public testing::Test {
 protected:
  ScriptComponents() {
    m_Bridge.baseBehaviourClass = m_Base;
    m_Bridge.managedClasses[ClassID::Rigidbody] = m_Rigidbody;
    m_Bridge.managedClasses[ClassID::Rigidbody2D] = m_Rigidbody2D;
    m_Bridge.managedClasses[ClassID::Camera] = m_Camera;
  }
  ~ScriptComponents() override {
    for (ScriptingClassPtr klass : m_Registered) {
      Scripting::RegisterScriptForClass(klass, nullptr);
      Scripting::RegisterScriptForClassName(Scripting::GetClassName(klass), nullptr);
    }
  }

  ScriptingClassPtr Script(const char* name, int check = 0, bool editor = false,
                           ScriptingClassPtr parent = nullptr) {
    ScriptingClassPtr klass = MakeManagedClass("", name, parent != nullptr ? parent : m_Base);
    ObjectHandle& asset = m_Assets.emplace_back(ProduceForTest(ClassID::ScriptAsset));
    asset->SetName(name);
    Scripting::SetScriptAssetInfo(*asset, {klass, check, editor});
    Scripting::RegisterScriptForClass(klass, asset.get());
    Scripting::RegisterScriptForClassName(name, asset.get());
    m_Registered.push_back(klass);
    return klass;
  }

  TestScriptingBridge m_Bridge;
  ScriptingClassPtr m_Base = MakeManagedClass("OrvexEngine", "ScriptBehaviour");
  ScriptingClassPtr m_Rigidbody = MakeManagedClass("OrvexEngine", "Rigidbody");
  ScriptingClassPtr m_Rigidbody2D = MakeManagedClass("orvexengine", "Rigidbody2D");
  ScriptingClassPtr m_Camera = MakeManagedClass("OrvexEngine", "Camera");
  std::vector<ObjectHandle> m_Assets;
  std::vector<ScriptingClassPtr> m_Registered;
};

TEST_F(ScriptComponents, ScriptIsAddedWithTheComponentsItRequires) {
  ScriptingClassPtr helper = Script("Helper");
  ScriptingClassPtr mover = Script("Mover");
  m_Bridge.requiredComponents[mover] = {nullptr, m_Camera, helper};
  ScopedGameObject object("Scripted");
  std::string error;
  Component* added = AddComponentByName(*object, "Mover", &error);
  ASSERT_NE(nullptr, added) << error;
  EXPECT_THAT(ClassIDs(*object), ElementsAre(ClassID::Transform, ClassID::Camera, ClassID::ScriptBehaviour,
                                             ClassID::ScriptBehaviour));
  EXPECT_EQ(mover, Scripting::GetScriptBehaviourClass(*added));
  EXPECT_EQ(helper, Scripting::GetScriptBehaviourClass(*object->GetComponentAtIndex(2)));
  EXPECT_NE(nullptr, added->GetCachedScriptingObject());  // its managed instance exists
  EXPECT_TRUE(IsComponentOfScriptClass(added, m_Base));

  // Satisfied requirements are not added again; a second Mover is allowed.
  ASSERT_NE(nullptr, AddComponent(*object, ClassID::ScriptBehaviour, mover, &error)) << error;
  EXPECT_EQ(5, object->GetComponentCount());
}

TEST_F(ScriptComponents, RequiredTypesAreJudgedAsIfPendingComponentsWereThere) {
  ScriptingClassPtr both = Script("BothBodies");
  m_Bridge.requiredComponents[both] = {m_Rigidbody, m_Rigidbody2D};
  ScopedGameObject object("Bodies");
  std::string error;
  EXPECT_EQ(nullptr, AddComponent(*object, ClassID::ScriptBehaviour, both, &error));
  EXPECT_EQ(
      "Can't add component 'Rigidbody2D' to Bodies because it conflicts with the 'Rigidbody' derived "
      "component!",
      error);
  EXPECT_THAT(ClassIDs(*object), ElementsAre(ClassID::Transform));
}

TEST_F(ScriptComponents, OnlyOneScriptOfADisallowingClass) {
  ScriptingClassPtr unique = Script("Unique");
  m_Bridge.disallowMultipleBase[unique] = unique;
  ScriptingClassPtr derived = Script("DerivedUnique", 0, false, unique);
  m_Bridge.disallowMultipleBase[derived] = unique;
  std::string error;

  ScopedGameObject same("Same");
  ASSERT_NE(nullptr, AddComponent(*same, ClassID::ScriptBehaviour, unique, &error));
  EXPECT_EQ(nullptr, AddComponent(*same, ClassID::ScriptBehaviour, unique, &error));
  EXPECT_EQ("Can't add 'Unique' to Same because a 'Unique' is already added to the game object!", error);

  ScopedGameObject derivedFirst("Derived");
  ASSERT_NE(nullptr, AddComponent(*derivedFirst, ClassID::ScriptBehaviour, derived, &error));
  EXPECT_EQ(nullptr, AddComponent(*derivedFirst, ClassID::ScriptBehaviour, unique, &error));
  EXPECT_EQ(
      "Can't add 'Unique' to Derived because a 'DerivedUnique' is already added to the game object!\nA "
      "GameObject can only contain one 'Unique' component",
      error);
}

TEST_F(ScriptComponents, UnusableScriptsAreRefusedWithTheirReason) {
  struct Case {
    int check;
    bool editor;
    std::string error;
  };
  const Case cases[] = {
      {-3, false,
       "Can't add script behaviour Bad. The scripts file name does not match the name of the class defined "
       "in the "
       "script!"},
      {-5, true,
       "Can't add script behaviour Bad because it is an editor script. To attach a script it needs to be "
       "outside the "
       "'Editor' folder."},
      {-5, false, "Can't add script behaviour Bad. The script can't be an interface!"},
      {-4, false, "Can't add script behaviour Bad. The script class can't be abstract!"},
      {-1, false,
       "Script Bad has not finished compilation yet. Please wait until compilation of the script has "
       "finished and try "
       "again."},
      {-6, false, "Can't add script behaviour Bad. Generic ScriptBehaviours are not supported!"},
      {-2, false, "Can't add script behaviour Bad. The script needs to derive from ScriptBehaviour!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.check);
    ScriptingClassPtr bad = Script("Bad", c.check, c.editor);
    ScopedGameObject object("Refuses");
    std::string error;
    EXPECT_EQ(nullptr, AddComponent(*object, ClassID::ScriptBehaviour, bad, &error));
    EXPECT_EQ(c.error, error);
    EXPECT_EQ(nullptr, AddComponent(*object, ClassID::ScriptBehaviour, bad, nullptr));
    EXPECT_EQ(1, object->GetComponentCount());
  }
}

TEST_F(ScriptComponents, ScriptFacingCreationAndAdding) {
  GameObject* created = ScriptCreateGameObject(nullptr);
  ASSERT_NE(nullptr, created);
  EXPECT_STREQ("New Game Object", created->GetName());
  EXPECT_TRUE(created->IsActive());
  EXPECT_THAT(ClassIDs(*created), ElementsAre(ClassID::Transform));

  ScriptingObjectPtr body = ScriptAddComponentByName(created, "OrvexEngine.Rigidbody");
  ASSERT_NE(nullptr, body);
  EXPECT_EQ(ClassID::Rigidbody, Scripting::GetCachedPtrFromScriptingWrapper(body)->GetClassID());

  {
    LogCapture log;
    EXPECT_EQ(nullptr, ScriptAddComponentByName(created, "Missing"));
    EXPECT_TRUE(log.Contains("Can't add component because class 'Missing' doesn't exist!"));
    EXPECT_TRUE(log.Contains("Line: 38"));
  }

  // A script class without a script asset gets one made at run time.
  ScriptingClassPtr runtimeOnly = MakeManagedClass("", "RuntimeOnly", m_Base);
  m_Registered.push_back(runtimeOnly);
  ScriptingObjectPtr script = ScriptAddComponentWithType(created, runtimeOnly->GetSystemType());
  ASSERT_NE(nullptr, script);
  Object* scriptComponent = Scripting::GetCachedPtrFromScriptingWrapper(script);
  EXPECT_EQ(ClassID::ScriptBehaviour, scriptComponent->GetClassID());
  Object* asset = Scripting::FindScriptForClass(runtimeOnly);
  ASSERT_NE(nullptr, asset);
  EXPECT_EQ(ClassID::ScriptAsset, asset->GetClassID());
  EXPECT_EQ(asset, Scripting::GetScriptBehaviourScript(*scriptComponent));

  ScriptingClassPtr managedOnly = MakeManagedClass("OrvexEngine", "ManagedOnly");
  {
    LogCapture log;
    EXPECT_EQ(nullptr, ScriptAddComponentWithType(created, managedOnly->GetSystemType()));
    EXPECT_TRUE(log.Contains("Line: 82"));
    log.Clear();
    EXPECT_EQ(nullptr, ScriptAddComponentWithType(created, nullptr));
    EXPECT_TRUE(log.Empty());
  }
  DestroyObjectImmediate(created);
  Object::DestroySingleObject(asset);
}

}  // namespace
