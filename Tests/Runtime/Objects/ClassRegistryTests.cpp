#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GenerateTypeTree.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

TEST(ClassRegistry, EveryRowIsRegisteredWithItsNameBaseAndAbstractFlag) {
  for (const ClassList::Row& row : ClassList::kRows) {
    SCOPED_TRACE(row.name);
    const ClassInfo* info = Object::GetClassInfo(row.classID);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(row.name, info->name);
    EXPECT_EQ(row.classID, Object::StringToClassID(row.name));
    EXPECT_STREQ(row.name, Object::ClassIDToString(row.classID));
    ASSERT_NE(nullptr, info->base);
    EXPECT_EQ(row.baseClassID, info->base->classID);
    EXPECT_EQ(row.isAbstract, info->isAbstract);
    EXPECT_TRUE(Object::IsDerivedFrom(row.classID, row.baseClassID));
    EXPECT_TRUE(Object::IsDerivedFrom(row.classID, ClassID::Object));
  }
  const ClassInfo* root = Object::GetClassInfo(ClassID::Object);
  ASSERT_NE(nullptr, root);
  EXPECT_EQ(nullptr, root->base);
  EXPECT_EQ(nullptr, root->factory);
  EXPECT_TRUE(root->isAbstract);
}

TEST(ClassRegistry, EveryConcreteClassCanBeProducedByName) {
  for (const ClassList::Row& row : ClassList::kRows) {
    SCOPED_TRACE(row.name);
    ObjectHandle object = ProduceForTest(Object::StringToClassID(row.name));
    EXPECT_EQ(row.isAbstract, object == nullptr);
    if (object == nullptr) continue;
    EXPECT_EQ(row.classID, object->GetClassID());
    EXPECT_EQ(row.classID, object->GetClassIDVirtual());
  }
}

TEST(ClassRegistry, NamesAndIDsMapBothWays) {
  EXPECT_EQ(224, Object::StringToClassID("RectTransform"));
  EXPECT_EQ(4, Object::GetSuperClassID(224));
  EXPECT_EQ(60, Object::StringToClassID(std::string("PolygonCollider2D")));
  EXPECT_EQ(69, Object::GetSuperClassID(60));
  EXPECT_TRUE(Object::GetClassInfo(69)->isAbstract);
  EXPECT_EQ(1, Object::StringToClassID("GameObject"));
  EXPECT_EQ(-1, Object::StringToClassID("gameobject"));
  EXPECT_EQ(-1, Object::StringToClassID(""));
  EXPECT_STREQ("", Object::ClassIDToString(7));
  EXPECT_STREQ("", Object::ClassIDToString(-3));
  EXPECT_EQ(0, Object::GetSuperClassID(0));
  EXPECT_EQ(18, Object::GetSuperClassID(1));
  EXPECT_EQ(0, Object::GetSuperClassID(7));
}

TEST(ClassRegistry, DerivationAnswersFromTheMatrix) {
  struct Case {
    int derived;
    int base;
    bool expected;
  };
  const Case cases[] = {
      {1, 18, true},  {1, 0, true},    {1, 1, true},     {18, 1, false}, {2, 1, false},   {224, 2, true},
      {224, 4, true}, {4, 224, false}, {235, 229, true}, {235, 8, true}, {115, 49, true}, {89, 27, true},
      {7, 0, false},  {0, 7, false},   {236, 0, false},  {-1, 0, false}, {1, 236, false}, {1, -5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.derived << " from " << c.base);
    EXPECT_EQ(c.expected, Object::IsDerivedFrom(c.derived, c.base));
  }
}

TEST(ClassRegistry, FindAllDerivedClassesInClassIDOrder) {
  std::vector<int> colliders;
  Object::FindAllDerivedClasses(ClassID::Collider, colliders, true);
  EXPECT_EQ((std::vector<int>{64, 65, 135, 136, 140, 143, 146, 154}), colliders);

  std::vector<int> withAbstract;
  Object::FindAllDerivedClasses(ClassID::Collider, withAbstract, false);
  EXPECT_EQ(56, withAbstract.front());

  std::vector<int> managers;
  Object::FindAllDerivedClasses(ClassID::GameManager, managers, true);
  EXPECT_EQ(std::vector<int>::size_type(22), managers.size());
  for (int abstractManager : {3, 6, 9})
    EXPECT_EQ(managers.end(), std::find(managers.begin(), managers.end(), abstractManager));
  for (int concrete : {5, 29, 78, 98, 116, 126, 196})
    EXPECT_NE(managers.end(), std::find(managers.begin(), managers.end(), concrete));
}

std::vector<std::string> g_HookCalls;

// Frees the registration table on the way and registers the engine's classes again, as it found them.
TEST(ClassRegistry, HooksRunInClassIDOrderAndDuplicatesAreReported) {
  g_HookCalls.clear();
  LogCapture log;
  // Class IDs 7 and 10 belong to no engine class.
  Object::RegisterClass(
      10, nullptr, [] { g_HookCalls.push_back("init 10"); }, nullptr,
      [] { g_HookCalls.push_back("cleanup 10"); });
  Object::RegisterClass(
      7, nullptr, [] { g_HookCalls.push_back("init 7"); }, [] { g_HookCalls.push_back("post 7"); }, nullptr);
  EXPECT_TRUE(log.Empty());
  Object::RegisterClass(
      7, nullptr, [] { g_HookCalls.push_back("second init 7"); }, nullptr, nullptr);
  EXPECT_TRUE(log.Contains("ClassID: 7 is already registered. ClassID's have to be unique"));
  EXPECT_TRUE(log.Contains("Line: 1255"));

  Object::CallInitializeClass();
  Object::CallPostInitializeClass();
  Object::CleanupAllClasses();
  EXPECT_EQ((std::vector<std::string>{"second init 7", "init 10", "cleanup 10"}), g_HookCalls);

  // The table was freed: registering the engine's classes again reports nothing.
  log.Clear();
  RegisterAllClasses();
  Object::InitializeAllClasses();
  EXPECT_TRUE(log.Empty());
  RegisterWrittenClass<NamedObject>();
  EXPECT_TRUE(log.Contains("ClassID: 130 is already registered."));
  EXPECT_EQ(1, Object::StringToClassID("GameObject"));
}

// A written class as the registry expects it; this one stays local to the test and is never registered.
class EditorExtension : public Object {
  ORVEX_CLASS(EditorExtension, Object)
  ORVEX_DECLARE_TRANSFER

 public:
  explicit EditorExtension(MemLabel label) : Object(label) {}
  int32_t m_Value = 7;
};

template <class TransferFunction>
void EditorExtension::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  TRANSFER(m_Value);
}

ORVEX_IMPLEMENT_TRANSFER(EditorExtension)

TEST(ClassRegistry, ClassMacroTakesIDNameAndBaseFromTheRow) {
  static_assert(EditorExtension::kClassID == 18);
  static_assert(std::is_same_v<EditorExtension::Super, Object>);
  EXPECT_STREQ("EditorExtension", EditorExtension::GetClassStringStatic());
  Object* object = ObjectRegistration::ProduceInstance<EditorExtension>(EditorExtension::kClassID,
                                                                        kMemBaseObject, kCreateObjectDefault);
  ASSERT_NE(nullptr, object);
  EXPECT_EQ(18, object->GetClassIDVirtual());
  EXPECT_EQ(0, object->GetInstanceID());  // factories do not register
  TypeTree tree;
  GenerateTypeTree(*object, tree, 0);
  EXPECT_EQ("EditorExtension", tree.m_Type);
  ASSERT_NE(nullptr, FindTypeTreeNode(tree, "m_Value"));
  EXPECT_EQ(4, tree.m_ByteSize);
  object->DestructAndFree();
}

TEST(ClassRegistry, ClassInfoIsEnteredOnceAndBasesFirst) {
  const ClassInfo* before = Object::GetClassInfo(ClassID::Camera);
  Object::RegisterClassInfo(ClassID::Camera, ClassID::Component, "Renamed", 1, nullptr, true);
  EXPECT_EQ(before, Object::GetClassInfo(ClassID::Camera));
  EXPECT_EQ("Camera", before->name);
  EXPECT_EQ(-1, Object::StringToClassID("Renamed"));
  EXPECT_EQ(ClassID::Behaviour, before->base->classID);
}

}  // namespace
