#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/ComponentRequirements.h"
#include "Runtime/Objects/Object.h"

namespace {

using ComponentRequirements::ClassSet;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(ComponentRequirements, RulesHoldForEveryDerivedClass) {
  struct Case {
    int classID;
    ClassSet required;
  };
  const Case cases[] = {
      {ClassID::MeshRenderer, {ClassID::Transform}},
      {ClassID::SkinnedMeshRenderer, {ClassID::Transform}},
      {ClassID::SpriteRenderer, {ClassID::Transform}},
      {ClassID::TextMesh, {ClassID::Transform, ClassID::MeshRenderer}},
      {ClassID::HingeJoint, {ClassID::Rigidbody}},
      {ClassID::SpringJoint2D, {ClassID::Transform, ClassID::Rigidbody2D}},
      {ClassID::AudioLowPassFilter, {ClassID::AudioBehaviour}},
      {ClassID::Canvas, {ClassID::RectTransform}},
      {ClassID::GUIText, {ClassID::Transform}},
      {ClassID::SkinnedCloth, {ClassID::Transform, ClassID::SkinnedMeshRenderer}},
      {ClassID::Transform, {}},
      {ClassID::Light, {ClassID::Transform}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Object::ClassIDToString(c.classID));
    EXPECT_EQ(c.required, ComponentRequirements::GetRequiredClasses(c.classID));
  }
}

TEST(ComponentRequirements, ConflictsGoBothWaysAndAreInherited) {
  EXPECT_EQ((ClassSet{ClassID::Rigidbody2D, ClassID::Collider2D, ClassID::Joint2D}),
            ComponentRequirements::GetConflictingClasses(ClassID::BoxCollider));
  EXPECT_EQ((ClassSet{ClassID::Rigidbody, ClassID::Collider, ClassID::Joint, ClassID::ConstantForce}),
            ComponentRequirements::GetConflictingClasses(ClassID::CircleCollider2D));
  EXPECT_EQ((ClassSet{ClassID::MeshFilter, ClassID::MeshRenderer}),
            ComponentRequirements::GetConflictingClasses(ClassID::SpriteRenderer));
  EXPECT_EQ((ClassSet{ClassID::SpriteRenderer}),
            ComponentRequirements::GetConflictingClasses(ClassID::MeshFilter));
  EXPECT_THAT(ComponentRequirements::GetConflictingClasses(ClassID::Light), IsEmpty());
  EXPECT_THAT(ComponentRequirements::GetConflictingClasses(ClassID::SkinnedMeshRenderer), IsEmpty());
}

TEST(ComponentRequirements, MultipleAllowedIsForTheExactClass) {
  struct Case {
    int classID;
    bool allowed;
  };
  const Case cases[] = {{ClassID::BoxCollider, true},       {ClassID::Collider, false},
                        {ClassID::ScriptBehaviour, true},   {ClassID::AudioSource, true},
                        {ClassID::PolygonCollider2D, true}, {ClassID::Rigidbody, false},
                        {ClassID::Transform, false},        {ClassID::Joint, false},
                        {ClassID::HingeJoint, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Object::ClassIDToString(c.classID));
    EXPECT_EQ(c.allowed, ComponentRequirements::AllowsMultiple(c.classID));
  }
}

}  // namespace
