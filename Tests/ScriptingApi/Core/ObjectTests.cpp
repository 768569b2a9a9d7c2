#include <gtest/gtest.h>

#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/LevelSurvivors.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "ScriptingApi/Core/GameObject.h"
#include "ScriptingApi/Core/Transform.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"

namespace objecttest {

using apitest::Managed;
using apitest::Text;
using OrvexEngine::GameObject;
using OrvexEngine::Object;

zemra::Ref<GameObject> NewGameObject(const char* name) {
  return zemra::MakeRef<GameObject>(Managed(name).Get());
}

TEST(EngineObject, ADestroyedObjectComparesEqualToNullButStaysAReference) {
  const zemra::Ref<GameObject> live = NewGameObject("live");
  const zemra::Ref<GameObject> doomed = NewGameObject("doomed");
  EXPECT_TRUE(Object::op_Implicit(live.Get()));
  EXPECT_FALSE(Object::op_Equality(live.Get(), nullptr));
  EXPECT_TRUE(Object::op_Equality(live.Get(), live.Get()));

  Object::DestroyImmediate(doomed.Get());
  EXPECT_TRUE(Object::op_Equality(doomed.Get(), nullptr));
  EXPECT_FALSE(Object::op_Inequality(doomed.Get(), nullptr));
  EXPECT_FALSE(Object::op_Implicit(doomed.Get()));
  EXPECT_TRUE(doomed->Equals(nullptr));
  EXPECT_FALSE(Object::op_Equality(live.Get(), doomed.Get()));

  const zemra::Ref<GameObject> alsoDoomed = NewGameObject("also doomed");
  Object::DestroyImmediate(alsoDoomed.Get());
  EXPECT_TRUE(Object::op_Equality(doomed.Get(), alsoDoomed.Get())) << "two dead objects are both null";

  // Members that reach the engine raise; the comparison, ToString and the Destroy family do not.
  EXPECT_THROW(doomed->get_name(), zemra::NullReferenceException);
  EXPECT_THROW(doomed->get_transform(), zemra::NullReferenceException);
  EXPECT_EQ("null", Text(doomed->ToString()));
  EXPECT_NO_THROW(Object::Destroy(doomed.Get()));
  EXPECT_NO_THROW(Object::DestroyImmediate(doomed.Get()));
  EXPECT_NO_THROW(Object::DontDestroyOnLoad(doomed.Get()));
  EXPECT_NO_THROW(Object::Destroy(nullptr));
  // The managed null check of instantiation is a plain reference test: the engine then refuses the dead one.
  EXPECT_THROW(Object::Instantiate(doomed.Get()), zemra::NullReferenceException);
}

TEST(EngineObject, TwoWrappersOfOneObjectAreEqual) {
  const zemra::Ref<GameObject> gameObject = NewGameObject("shared");
  const zemra::Ref<Object> second = zemra::MakeRef<Object>();
  second->SetInstanceID(gameObject->GetInstanceID());
  EXPECT_TRUE(Object::CompareBaseObjects(gameObject.Get(), second.Get()));
  EXPECT_TRUE(second->Equals(gameObject.Get()));
  EXPECT_LT(gameObject->GetHashCode(), 0) << "objects made at run time have negative IDs";
  EXPECT_EQ(gameObject->GetInstanceID(), gameObject->GetHashCode());
  Object::DestroyImmediate(gameObject.Get());
}

TEST(EngineObject, NameTextFormAndHideFlags) {
  const zemra::Ref<GameObject> gameObject = NewGameObject("n");
  EXPECT_EQ("n (OrvexEngine.GameObject)", Text(gameObject->ToString()));
  EXPECT_EQ("n (OrvexEngine.Transform)", Text(gameObject->get_transform()->ToString()));
  gameObject->set_name(nullptr);
  EXPECT_EQ("", Text(gameObject->get_name())) << "a null name is the empty name";
  gameObject->set_name(Managed("renamed").Get());
  EXPECT_EQ("renamed", Text(gameObject->get_name()));

  ::Object* native = ::Object::IDToPointer(gameObject->GetInstanceID());
  native->SetHideFlags(10);
  EXPECT_EQ(OrvexEngine::HideFlags{10}, gameObject->get_hideFlags());
  gameObject->set_hideFlags(OrvexEngine::HideFlags::DontSave);
  EXPECT_EQ(4, native->GetHideFlags());
  Object::DestroyImmediate(gameObject.Get());
}

TEST(EngineObject, InstantiateCopiesAndRefusesNull) {
  EXPECT_THROW(Object::Instantiate(nullptr), zemra::ArgumentException);
  const zemra::Ref<GameObject> original = NewGameObject("original");
  const zemra::Ref<GameObject> copy =
      OrvexEngine::Generic::Checked<GameObject>(Object::Instantiate(original.Get()).Get());
  ASSERT_TRUE(Object::op_Implicit(copy.Get()));
  EXPECT_NE(original->GetInstanceID(), copy->GetInstanceID());
  EXPECT_EQ("original(Clone)", Text(copy->get_name()));

  const zemra::Ref<Object> placed = Object::Instantiate(original.Get(), OrvexEngine::Vector3(1, 2, 3),
                                                        OrvexEngine::Quaternion::get_identity());
  const zemra::Ref<GameObject> placedObject = OrvexEngine::Generic::Checked<GameObject>(placed.Get());
  EXPECT_TRUE(placedObject->get_transform()->get_position() == OrvexEngine::Vector3(1, 2, 3));
  for (Object* made : {static_cast<Object*>(original.Get()), static_cast<Object*>(copy.Get()), placed.Get()})
    Object::DestroyImmediate(made);
}

TEST(EngineObject, DestroyWaitsForTheDelayedCallsButStopsBehavioursAtOnce) {
  const zemra::Ref<GameObject> gameObject = NewGameObject("later");
  const zemra::Ref<apitest::Recorder> script = gameObject->AddComponent<apitest::Recorder>();
  ASSERT_TRUE(Object::op_Implicit(script.Get()));
  EXPECT_TRUE(script->get_enabled());
  Object::Destroy(gameObject.Get());
  EXPECT_TRUE(Object::op_Implicit(gameObject.Get())) << "still there until the delayed calls run";
  EXPECT_FALSE(script->get_enabled());
  GetDelayedCallManager().Update(DelayedCallManager::kRunDynamicFrameRate);
  EXPECT_FALSE(Object::op_Implicit(gameObject.Get()));
  EXPECT_FALSE(Object::op_Implicit(script.Get()));
}

TEST(EngineObject, FindObjectsOfTypeSeesActiveSceneObjectsOnly) {
  const zemra::Ref<GameObject> first = NewGameObject("first");
  const zemra::Ref<GameObject> hidden = NewGameObject("hidden");
  hidden->SetActive(false);
  const auto found = Object::FindObjectsOfType<GameObject>();
  bool sawFirst = false;
  for (const zemra::Ref<GameObject>& each : *found) {
    EXPECT_NE(hidden->GetInstanceID(), each->GetInstanceID());
    sawFirst |= each->GetInstanceID() == first->GetInstanceID();
  }
  EXPECT_TRUE(sawFirst);
  EXPECT_EQ(nullptr, Object::FindObjectOfType<apitest::LoudRecorder>()) << "no match gives null";
  EXPECT_EQ(nullptr, Object::FindObjectsOfType(nullptr)) << "an invalid type is reported, not raised";
  Object::DestroyImmediate(first.Get());
  Object::DestroyImmediate(hidden.Get());
}

TEST(EngineObject, DontDestroyOnLoadKeepsTheWholeHierarchy) {
  const zemra::Ref<GameObject> root = NewGameObject("root");
  const zemra::Ref<GameObject> child = NewGameObject("child");
  child->get_transform()->SetParent(root->get_transform().Get());
  Object::DontDestroyOnLoad(root->get_transform().Get());
  EXPECT_TRUE(IsKeptOnLevelLoad(*::Object::IDToPointer(child->GetInstanceID())));
  Object::DestroyImmediate(root.Get());
}

}  // namespace objecttest
