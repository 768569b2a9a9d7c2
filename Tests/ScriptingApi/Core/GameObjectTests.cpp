#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "Runtime/Scripting/Runtime/Boxing.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "ScriptingApi/Core/GameObject.h"
#include "ScriptingApi/Core/Resources.h"
#include "ScriptingApi/Core/ScriptableObject.h"
#include "ScriptingApi/Core/Transform.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"
#include "Tests/Support/LogCapture.h"

namespace gameobjecttest {

using apitest::Managed;
using apitest::Recorder;
using apitest::Text;
using OrvexEngine::Component;
using OrvexEngine::GameObject;
using OrvexEngine::Object;
using OrvexEngine::Transform;
using OrvexEngine::TypeOf;

// Game objects made by a test, destroyed when it ends.
class GameObjectTest : public testing::Test {
 protected:
  void TearDown() override {
    for (const zemra::Ref<GameObject>& made : m_Made)
      Object::DestroyImmediate(made.Get());
  }
  zemra::Ref<GameObject> Make(const char* name, GameObject* parent = nullptr) {
    zemra::Ref<GameObject> made = zemra::MakeRef<GameObject>(Managed(name).Get());
    if (parent != nullptr) made->get_transform()->SetParent(parent->get_transform().Get());
    m_Made.push_back(made);
    return made;
  }

 private:
  std::vector<zemra::Ref<GameObject>> m_Made;
};

TEST_F(GameObjectTest, ANewGameObjectHasOnlyItsTransform) {
  const zemra::Ref<GameObject> unnamed = zemra::MakeRef<GameObject>();
  EXPECT_EQ("New Game Object", Text(unnamed->get_name()));
  const auto components = unnamed->GetComponents(TypeOf<Component>());
  ASSERT_EQ(1, components->GetLength());
  EXPECT_NE(nullptr, zemra::As<Transform>((*components)[0].Get()));
  EXPECT_TRUE(Object::CompareBaseObjects((*components)[0].Get(), unnamed->get_transform().Get()));
  EXPECT_EQ(unnamed.Get(), unnamed->get_transform()->get_gameObject().Get())
      << "the object under construction is the wrapper";
  Object::DestroyImmediate(unnamed.Get());

  const zemra::Ref<GameObject> nullName = zemra::MakeRef<GameObject>(nullptr);
  EXPECT_EQ("New Game Object", Text(nullName->get_name()));
  Object::DestroyImmediate(nullName.Get());
}

TEST_F(GameObjectTest, TheTypeListConstructorAddsInOrderAndRefusesANullList) {
  auto types = zemra::Array<zemra::SystemType>::New(1);
  (*types)[0] = TypeOf<Recorder>();
  const zemra::Ref<GameObject> withScript =
      zemra::MakeRef<GameObject>(Managed("scripted").Get(), types.Get());
  EXPECT_NE(nullptr, withScript->GetComponent<Recorder>());
  Object::DestroyImmediate(withScript.Get());

  const int32_t before = Object::FindObjectsOfType<GameObject>()->GetLength();
  EXPECT_THROW(zemra::MakeRef<GameObject>(Managed("orphan").Get(), nullptr), zemra::NullReferenceException);
  EXPECT_EQ(before, Object::FindObjectsOfType<GameObject>()->GetLength())
      << "refused before anything is made";
}

TEST_F(GameObjectTest, GetComponentInChildrenVisitsTheChildrenOfAnInactiveRoot) {
  const zemra::Ref<GameObject> root = Make("root");
  const zemra::Ref<GameObject> child = Make("child", root.Get());
  const zemra::Ref<GameObject> grandchild = Make("grandchild", child.Get());
  root->AddComponent<Recorder>();
  const zemra::Ref<Recorder> deep = grandchild->AddComponent<Recorder>();

  EXPECT_EQ(root->GetComponent<Recorder>(), root->GetComponentInChildren<Recorder>()) << "the parent first";
  root->SetActive(false);
  EXPECT_EQ(nullptr, root->GetComponentInChildren<Recorder>())
      << "its children are inactive in the hierarchy too";
  EXPECT_EQ(nullptr, root->get_transform()->GetComponentInChildren<Recorder>());
  // Visited all the same: a child made active again is searched.
  grandchild->get_transform()->SetParent(nullptr);
  root->SetActive(true);
  child->SetActive(false);
  EXPECT_EQ(root->GetComponent<Recorder>(), root->GetComponentInChildren<Recorder>());
  EXPECT_EQ(deep, grandchild->GetComponentInChildren<Recorder>());
}

TEST_F(GameObjectTest, GetComponentInParentSkipsInactiveAncestors) {
  const zemra::Ref<GameObject> top = Make("top");
  const zemra::Ref<GameObject> middle = Make("middle", top.Get());
  const zemra::Ref<GameObject> leaf = Make("leaf", middle.Get());
  const zemra::Ref<Recorder> atTop = top->AddComponent<Recorder>();
  const zemra::Ref<Recorder> atMiddle = middle->AddComponent<Recorder>();
  EXPECT_EQ(atMiddle, leaf->get_transform()->GetComponentInParent<Recorder>());
  atMiddle->set_enabled(false);
  EXPECT_EQ(atMiddle, leaf->get_transform()->GetComponentInParent<Recorder>())
      << "a disabled behaviour still counts";
  EXPECT_EQ(nullptr, leaf->GetComponentInParent(TypeOf<apitest::LoudRecorder>()));
  EXPECT_EQ(atTop.Get(), top->GetComponentInParent(TypeOf<Recorder>()).Get());
}

TEST_F(GameObjectTest, ComponentArraysAndListsHonourInactiveObjects) {
  const zemra::Ref<GameObject> root = Make("root");
  const zemra::Ref<GameObject> child = Make("child", root.Get());
  root->AddComponent<Recorder>();
  child->AddComponent<apitest::LoudRecorder>();
  child->SetActive(false);

  EXPECT_EQ(1, child->GetComponents<Recorder>()->GetLength()) << "GetComponents includes inactive objects";
  EXPECT_EQ(1, root->GetComponentsInChildren<Recorder>(false)->GetLength());
  EXPECT_EQ(2, root->GetComponentsInChildren<Recorder>(true)->GetLength());
  EXPECT_EQ(2, root->GetComponentsInChildren(TypeOf<Transform>(), true)->GetLength());
  const auto same = root->get_transform()->GetComponentsInChildren<Recorder>();
  EXPECT_EQ(1, same->GetLength()) << "the component form searches its game object";

  auto list = zemra::MakeRef<zemra::List<Recorder>>();
  list->Add(nullptr);
  list->Add(nullptr);
  list->Add(nullptr);
  root->GetComponentsInChildren<Recorder>(true, list.Get());
  EXPECT_EQ(2, list->GetCount());
  EXPECT_EQ(nullptr, (*list->GetItems())[2]) << "the rest of the storage is cleared";
  child->GetComponentsInParent<Recorder>(true, list.Get());
  EXPECT_EQ(2, list->GetCount());
  EXPECT_THROW(
      root->GetComponentsForListInternal(TypeOf<Recorder>(), TypeOf<Recorder>(), false, true, false, nullptr),
      zemra::ArgumentException);
  EXPECT_THROW(root->GetComponent(static_cast<zemra::SystemType*>(nullptr)), zemra::ArgumentException);
}

TEST_F(GameObjectTest, ShortcutsAddingAndLookupsByName) {
  const zemra::Ref<GameObject> gameObject = Make("box");
  EXPECT_EQ(nullptr, gameObject->get_camera());
  const zemra::Ref<Component> collider = gameObject->AddComponent(Managed("BoxCollider").Get());
  ASSERT_NE(nullptr, collider);
  EXPECT_EQ(collider, gameObject->get_collider()) << "a derived collider counts";
  EXPECT_EQ(collider, gameObject->GetComponent(Managed("BoxCollider").Get()));
  EXPECT_EQ(collider, gameObject->get_transform()->get_collider());
  const zemra::Ref<Recorder> script = gameObject->AddComponent<Recorder>();
  EXPECT_EQ(script.Get(), gameObject->GetComponent(Managed("Recorder").Get()).Get());
  EXPECT_EQ(nullptr, gameObject->GetComponent(Managed("NoSuchScript").Get()));
  {
    LogCapture log;
    EXPECT_EQ(nullptr, gameObject->AddComponent(Managed("NoSuchClass").Get())) << "refused and logged";
    EXPECT_FALSE(log.Text().empty());
  }
  EXPECT_EQ(nullptr, gameObject->AddComponent(static_cast<zemra::SystemType*>(nullptr)));
}

TEST_F(GameObjectTest, PrimitivesActivityLayerAndStatic) {
  const zemra::Ref<GameObject> cylinder = GameObject::CreatePrimitive(OrvexEngine::PrimitiveType::Cylinder);
  ASSERT_NE(nullptr, cylinder);
  EXPECT_NE(nullptr, cylinder->GetComponent(Managed("CapsuleCollider").Get()));
  EXPECT_NE(nullptr, cylinder->get_renderer());
  Object::DestroyImmediate(cylinder.Get());
  EXPECT_EQ(nullptr, GameObject::CreatePrimitive(static_cast<OrvexEngine::PrimitiveType>(6)));

  const zemra::Ref<GameObject> gameObject = Make("flags");
  gameObject->set_layer(5);
  EXPECT_EQ(5, gameObject->get_layer());
  gameObject->set_isStatic(true);
  EXPECT_FALSE(gameObject->get_isStatic());
  gameObject->SetActive(false);
  EXPECT_FALSE(gameObject->get_activeSelf());
  EXPECT_FALSE(gameObject->get_activeInHierarchy());
}

TEST_F(GameObjectTest, TagsAndSearches) {
  const zemra::Ref<GameObject> tagged = Make("player one");
  EXPECT_EQ("Untagged", Text(tagged->get_tag()));
  EXPECT_EQ("Untagged", Text(tagged->get_transform()->get_tag()));
  EXPECT_EQ(0, GameObject::FindGameObjectsWithTag(Managed("Player").Get())->GetLength()) << "empty, not null";
  try {
    GameObject::FindGameObjectsWithTag(Managed("NoSuchTag").Get());
    ADD_FAILURE() << "an undefined tag raises";
  } catch (const zemra::OrvexException& e) {
    EXPECT_EQ("Tag: NoSuchTag is not defined!", e.GetMessageUtf8());
  }
  EXPECT_THROW(GameObject::FindWithTag(Managed("NoSuchTag").Get()), zemra::OrvexException);
  EXPECT_EQ(tagged, GameObject::Find(Managed("player one").Get()));
  EXPECT_EQ(nullptr, GameObject::Find(Managed("nobody").Get()));
}

TEST_F(GameObjectTest, MessagesReachEveryScript) {
  const zemra::Ref<GameObject> gameObject = Make("listener");
  gameObject->AddComponent<Recorder>();
  gameObject->AddComponent<apitest::LoudRecorder>();
  Recorder::Heard().clear();
  gameObject->SendMessage(Managed("Ping").Get(), zemra::Box(int32_t{5}).Get());
  EXPECT_EQ((std::vector<std::string>{"5", "5"}), Recorder::Heard()) << "inherited receivers too";
  LogCapture log;
  gameObject->get_transform()->SendMessage(Managed("Ping").Get(),
                                           OrvexEngine::SendMessageOptions::DontRequireReceiver);
  EXPECT_EQ(2u, Recorder::Heard().size()) << "a method that needs a value is not called without one";
  EXPECT_TRUE(log.Contains("Failed to call function Ping of class LoudRecorder"));
}

TEST(GenericLookups, TypedArraysConvertEveryElementWithTheCheck) {
  const zemra::Ref<GameObject> gameObject = zemra::MakeRef<GameObject>(Managed("typed").Get());
  const zemra::Ref<zemra::Array<Object>> objects = zemra::Array<Object>::New(2);
  (*objects)[0] = gameObject->get_transform();
  (*objects)[1] = gameObject;
  const zemra::Ref<zemra::Array<Object>> same = OrvexEngine::Resources::ToTypedArray<Object>(objects.Get());
  ASSERT_EQ(2, same->GetLength());
  EXPECT_EQ(gameObject.Get(), (*same)[1].Get());
  EXPECT_THROW(OrvexEngine::Resources::ToTypedArray<Transform>(objects.Get()), zemra::InvalidCastException);
  EXPECT_EQ(nullptr, OrvexEngine::Resources::ToTypedArray<Transform>(nullptr));
  Object::DestroyImmediate(gameObject.Get());
}

// Scripted assets are engine objects made through the engine, by type or by script name.
TEST(GenericLookups, ScriptableObjectsAreMadeThroughTheEngine) {
  const zemra::Ref<apitest::Preset> preset = OrvexEngine::ScriptableObject::CreateInstance<apitest::Preset>();
  ASSERT_NE(nullptr, preset);
  EXPECT_NE(0, preset->GetInstanceID());
  Object::DestroyImmediate(preset.Get());

  LogCapture log;
  EXPECT_EQ(nullptr, OrvexEngine::ScriptableObject::CreateInstance(Managed("Nobody").Get()));
  EXPECT_TRUE(
      log.Contains("Instance of Nobody couldn't be created because there is no script with that name."));
}

TEST(GenericLookups, CheckedConversionsRaiseWithTheTypeNames) {
  const zemra::Ref<GameObject> gameObject = zemra::MakeRef<GameObject>(Managed("cast").Get());
  try {
    OrvexEngine::Generic::Checked<Transform>(gameObject.Get());
    ADD_FAILURE() << "a game object is no transform";
  } catch (const zemra::InvalidCastException& e) {
    EXPECT_EQ("Unable to cast object of type 'OrvexEngine.GameObject' to type 'OrvexEngine.Transform'.",
              e.GetMessageUtf8());
  }
  EXPECT_EQ(nullptr, OrvexEngine::Generic::TypeTest<Transform>(gameObject.Get()))
      << "the type test never raises";
  EXPECT_EQ(nullptr, OrvexEngine::Generic::Checked<Transform>(nullptr));
  EXPECT_EQ(nullptr, gameObject->get_transform()->GetComponentInChildren<Recorder>())
      << "null passes the check";
  EXPECT_EQ(nullptr, OrvexEngine::Generic::CheckedArray<Transform>(nullptr));
  Object::DestroyImmediate(gameObject.Get());
}

}  // namespace gameobjecttest
