#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Scripting/Runtime/Exception.h"
#include "ScriptingApi/Core/GameObject.h"
#include "ScriptingApi/Core/RectTransform.h"
#include "ScriptingApi/Core/Transform.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"
#include "Tests/Support/LogCapture.h"

namespace transformtest {

using apitest::Managed;
using apitest::Text;
using OrvexEngine::GameObject;
using OrvexEngine::Object;
using OrvexEngine::Quaternion;
using OrvexEngine::Space;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

void ExpectNear(const Vector3& expected, const Vector3& actual) {
  EXPECT_NEAR(expected.x, actual.x, 1e-4f);
  EXPECT_NEAR(expected.y, actual.y, 1e-4f);
  EXPECT_NEAR(expected.z, actual.z, 1e-4f);
}

void ExpectNear(const Quaternion& expected, const Quaternion& actual) {
  EXPECT_NEAR(expected.x, actual.x, 1e-5f);
  EXPECT_NEAR(expected.y, actual.y, 1e-5f);
  EXPECT_NEAR(expected.z, actual.z, 1e-5f);
  EXPECT_NEAR(expected.w, actual.w, 1e-5f);
}

class TransformTest : public testing::Test {
 protected:
  void TearDown() override {
    for (const zemra::Ref<GameObject>& made : m_Made)
      Object::DestroyImmediate(made.Get());
  }
  zemra::Ref<Transform> Make(const char* name, Transform* parent = nullptr) {
    zemra::Ref<GameObject> made = zemra::MakeRef<GameObject>(Managed(name).Get());
    m_Made.push_back(made);
    zemra::Ref<Transform> transform = made->get_transform();
    if (parent != nullptr) transform->SetParent(parent);
    return transform;
  }

 private:
  std::vector<zemra::Ref<GameObject>> m_Made;
};

TEST_F(TransformTest, PlacementCrossesByValue) {
  const zemra::Ref<Transform> parent = Make("parent");
  const zemra::Ref<Transform> child = Make("child", parent.Get());
  parent->set_position({1, 2, 3});
  child->set_localPosition({0, 1, 0});
  ExpectNear({1, 3, 3}, child->get_position());
  parent->set_localScale({2, 2, 2});
  ExpectNear({2, 2, 2}, child->get_lossyScale());
  ExpectNear({1, 4, 3}, child->get_position());
  ExpectNear({1, 4, 3}, child->get_localToWorldMatrix().MultiplyPoint3x4({0, 0, 0}));
  ExpectNear({0, 0, 0}, child->get_worldToLocalMatrix().MultiplyPoint3x4({1, 4, 3}));
  ExpectNear({3, 4, 3}, child->TransformPoint(1, 0, 0));
  ExpectNear({0, 0, 0}, child->InverseTransformPoint({1, 4, 3}));
}

TEST_F(TransformTest, RotationSettersNormalise) {
  const zemra::Ref<Transform> transform = Make("turning");
  struct Case {
    Quaternion given;
    Quaternion stored;
  };
  const Case cases[] = {
      {{0, 0, 0, 2}, {0, 0, 0, 1}}, {{0, 0, 0, 0}, {0, 0, 0, 1}}, {{0, 3, 0, 4}, {0, 0.6f, 0, 0.8f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.w);
    transform->set_localRotation(c.given);
    ExpectNear(c.stored, transform->get_localRotation());
    transform->set_rotation(c.given);
    ExpectNear(c.stored, transform->get_rotation());
  }
  transform->set_eulerAngles({0, 90, 0});
  ExpectNear({1, 0, 0}, transform->get_forward());
  ExpectNear({0, 0, -1}, transform->get_right());
  transform->set_localEulerAngles({0, 0, 90});
  ExpectNear({0, 0, 90}, transform->get_localEulerAngles());
  transform->set_forward({0, 0, -1});
  ExpectNear({0, 0, -1}, transform->get_forward());
}

TEST_F(TransformTest, ParentingKeepsWorldOrLocalPlacement) {
  const zemra::Ref<Transform> parent = Make("parent");
  const zemra::Ref<Transform> child = Make("child");
  parent->set_position({10, 0, 0});
  child->set_position({1, 0, 0});
  child->set_parent(parent.Get());
  EXPECT_EQ(parent, child->get_parent());
  {
    SCOPED_TRACE("the parent property keeps the world position");
    ExpectNear({1, 0, 0}, child->get_position());
  }
  child->SetParent(nullptr, false);
  EXPECT_EQ(nullptr, child->get_parent());
  {
    SCOPED_TRACE("the local values stay");
    ExpectNear({-9, 0, 0}, child->get_position());
  }
  child->SetParent(parent.Get(), false);
  ExpectNear({1, 0, 0}, child->get_position());
  child->set_parent(nullptr);
  ExpectNear({1, 0, 0}, child->get_position());
  EXPECT_FALSE(child->IsChildOf(parent.Get()));
  EXPECT_THROW(child->IsChildOf(nullptr), zemra::NullReferenceException);
}

TEST_F(TransformTest, RectTransformsWarnWhenParentedThroughTheProperty) {
  const zemra::Ref<GameObject> panel = zemra::MakeRef<GameObject>(Managed("panel").Get());
  const zemra::Ref<GameObject> canvas = zemra::MakeRef<GameObject>(Managed("canvas").Get());
  ASSERT_NE(nullptr, panel->AddComponent(Managed("RectTransform").Get()));
  const zemra::Ref<Transform> rect = panel->get_transform();
  ASSERT_NE(nullptr, zemra::As<OrvexEngine::RectTransform>(rect.Get()));
  for (int time = 0; time < 2; ++time) {
    LogCapture log;
    rect->set_parent(time == 0 ? canvas->get_transform().Get() : nullptr);
    EXPECT_TRUE(log.Contains("SetParent(parent, false)")) << "every time";
  }
  EXPECT_EQ(nullptr, rect->get_parent()) << "and re-parented all the same";
  LogCapture quiet;
  canvas->get_transform()->set_parent(nullptr);
  EXPECT_FALSE(quiet.Contains("SetParent(parent, false)")) << "plain transforms do not warn";
  Object::DestroyImmediate(panel.Get());
  Object::DestroyImmediate(canvas.Get());
}

TEST_F(TransformTest, DetachChildrenKeepsWorldPositions) {
  const zemra::Ref<Transform> parent = Make("parent");
  parent->set_position({5, 0, 0});
  parent->set_localScale({2, 2, 2});
  std::vector<zemra::Ref<Transform>> children;
  for (const char* name : {"a", "b", "c"}) {
    children.push_back(Make(name, parent.Get()));
    children.back()->set_localPosition({1, static_cast<float>(children.size()), 0});
  }
  std::vector<Vector3> before;
  before.reserve(children.size());
  for (const auto& child : children)
    before.push_back(child->get_position());
  parent->DetachChildren();
  EXPECT_EQ(0, parent->get_childCount());
  for (size_t i = 0; i < children.size(); ++i) {
    EXPECT_EQ(nullptr, children[i]->get_parent());
    ExpectNear(before[i], children[i]->get_position());
  }
}

TEST_F(TransformTest, ChildrenByIndexNameAndEnumerator) {
  const zemra::Ref<Transform> parent = Make("parent");
  EXPECT_FALSE(parent->GetEnumerator()->MoveNext()) << "no children";
  try {
    parent->GetChild(0);
    ADD_FAILURE() << "no child 0";
  } catch (const zemra::OrvexException& e) {
    EXPECT_EQ("Transform child out of bounds", e.GetMessageUtf8());
  }
  const zemra::Ref<Transform> first = Make("first", parent.Get());
  const zemra::Ref<Transform> second = Make("second", parent.Get());
  EXPECT_THROW(parent->GetChild(2), zemra::OrvexException);
  EXPECT_THROW(parent->GetChild(-1), zemra::OrvexException);
  EXPECT_EQ(second, parent->Find(Managed("second").Get()));
  EXPECT_EQ(nullptr, parent->FindChild(Managed("third").Get()));
  EXPECT_TRUE(second->IsChildOf(parent.Get()));
  second->SetAsFirstSibling();
  EXPECT_EQ(second, parent->GetChild(0));

  const zemra::Ref<zemra::IEnumerator> children = parent->GetEnumerator();
  std::vector<std::string> names;
  while (children->MoveNext()) {
    names.push_back(Text(zemra::As<Transform>(children->GetCurrent().Get())->get_name()));
    if (names.size() == 1) Make("late", parent.Get());  // the count is read again at every step
  }
  EXPECT_EQ((std::vector<std::string>{"second", "first", "late"}), names);
  children->Reset();
  ASSERT_TRUE(children->MoveNext());
  EXPECT_EQ(second.Get(), children->GetCurrent().Get());
}

TEST_F(TransformTest, LookAtAndItsFallbacks) {
  const zemra::Ref<Transform> looker = Make("looker");
  const zemra::Ref<Transform> target = Make("target");
  target->set_position({5, 0, 0});
  looker->LookAt(target.Get());
  ExpectNear({1, 0, 0}, looker->get_forward());

  const Quaternion before = looker->get_rotation();
  looker->LookAt(nullptr);
  ExpectNear(before, looker->get_rotation());
  const zemra::Ref<GameObject> gone = zemra::MakeRef<GameObject>(Managed("gone").Get());
  const zemra::Ref<Transform> goneTransform = gone->get_transform();
  Object::DestroyImmediate(gone.Get());
  looker->LookAt(goneTransform.Get());
  {
    SCOPED_TRACE("a destroyed target does nothing");
    ExpectNear(before, looker->get_rotation());
  }

  looker->LookAt(Vector3(0, 0, 0));
  {
    SCOPED_TRACE("its own position: the identity");
    ExpectNear(Quaternion::get_identity(), looker->get_rotation());
  }
  looker->LookAt(Vector3(0, 3, 0));
  {
    SCOPED_TRACE("parallel to up: the turn from +Z");
    ExpectNear({0, 1, 0}, looker->get_forward());
  }
}

TEST_F(TransformTest, TranslateRotateAndRotateAround) {
  const zemra::Ref<Transform> transform = Make("mover");
  transform->set_eulerAngles({0, 90, 0});
  transform->Translate({0, 0, 1});
  ExpectNear({1, 0, 0}, transform->get_position());
  transform->Translate({0, 0, 1}, static_cast<Space>(2));
  {
    SCOPED_TRACE("any non-zero space is self");
    ExpectNear({2, 0, 0}, transform->get_position());
  }
  transform->Translate(0, 0, 1, Space::World);
  ExpectNear({2, 0, 1}, transform->get_position());

  const zemra::Ref<Transform> spinner = Make("spinner");
  spinner->Rotate({0, 90, 0}, Space::World);
  ExpectNear(Quaternion::Euler(0, 90, 0), spinner->get_rotation());
  spinner->Rotate({90, 0, 0}, static_cast<Space>(2));  // world: applied before the current rotation
  ExpectNear(Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 90, 0), spinner->get_rotation());
  spinner->set_rotation(Quaternion::get_identity());
  spinner->Rotate({0, 0, 1}, 90);
  ExpectNear(Quaternion::Euler(0, 0, 90), spinner->get_rotation());

  const zemra::Ref<Transform> orbiter = Make("orbiter");
  orbiter->set_position({1, 0, 0});
  orbiter->RotateAround({0, 0, 0}, {0, 1, 0}, 90);
  ExpectNear({0, 0, -1}, orbiter->get_position());
  ExpectNear(Quaternion::Euler(0, 90, 0), orbiter->get_rotation());
  orbiter->set_hasChanged(false);
  EXPECT_FALSE(orbiter->get_hasChanged());
}

}  // namespace transformtest
