#include <gtest/gtest.h>

#include "Runtime/Objects/ClassList.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

namespace {

TEST(InMemoryPersistentManager, IdentifiersGetPersistentIDsInOrderOfFirstUse) {
  EXPECT_EQ(nullptr, GetInstalledPersistentManager());
  {
    InMemoryPersistentManager manager;
    EXPECT_EQ(&manager, GetInstalledPersistentManager());
    EXPECT_EQ(&manager, GetPersistentManagerPtr());
    int32_t first = -1, second = -1, again = -1, none = -1;
    manager.LocalIdentifierToInstanceID({1, 10}, first);
    manager.LocalIdentifierToInstanceID({1, 11}, second);
    manager.LocalIdentifierToInstanceID({1, 10}, again);
    manager.LocalIdentifierToInstanceID({1, 0}, none);
    EXPECT_EQ(2, first);
    EXPECT_EQ(4, second);
    EXPECT_EQ(2, again);
    EXPECT_EQ(0, none);

    LocalSerializedObjectIdentifier identifier;
    manager.InstanceIDToSerializedIdentifier(4, identifier);
    EXPECT_EQ(1, identifier.localSerializedFileIndex);
    EXPECT_EQ(11, identifier.localIdentifierInFile);
    manager.InstanceIDToSerializedIdentifier(6, identifier);
    EXPECT_EQ(0, identifier.localIdentifierInFile);
    EXPECT_EQ(nullptr, manager.LoadObject(2));
    EXPECT_FALSE(manager.IsObjectAvailable(2));
  }
  EXPECT_EQ(nullptr, GetInstalledPersistentManager());
}

TEST(InMemoryPersistentManager, WithoutAnInstalledManagerTheDefaultTableAnswers) {
  ASSERT_EQ(nullptr, GetInstalledPersistentManager());
  PersistentManagerInterface* fallback = GetPersistentManagerPtr();
  ASSERT_NE(nullptr, fallback);
  int32_t instanceID = 0;
  fallback->LocalIdentifierToInstanceID({3, 99}, instanceID);
  EXPECT_GT(instanceID, 0);
  EXPECT_EQ(0, instanceID % 2);
  LocalSerializedObjectIdentifier identifier;
  fallback->InstanceIDToSerializedIdentifier(instanceID, identifier);
  EXPECT_EQ(3, identifier.localSerializedFileIndex);
  EXPECT_EQ(99, identifier.localIdentifierInFile);
  EXPECT_EQ(nullptr, InstanceIDToObject(instanceID));
}

TEST(InMemoryPersistentManager, InstallingHandsBackTheReplacedManager) {
  InMemoryPersistentManager outer;
  {
    InMemoryPersistentManager inner(false);
    EXPECT_EQ(&outer, InstallPersistentManager(&inner));
    EXPECT_EQ(&inner, GetPersistentManagerPtr());
    EXPECT_EQ(&inner, InstallPersistentManager(&outer));
  }
  EXPECT_EQ(&outer, GetInstalledPersistentManager());  // the inner one was no longer installed
}

TEST(InMemoryPersistentManager, MakeObjectUnpersistentForgetsPersistentObjectsOnly) {
  InMemoryPersistentManager manager;
  int32_t persistentID = 0;
  int32_t runtimeFlaggedID = 0;
  manager.LocalIdentifierToInstanceID({0, 1}, persistentID);
  manager.LocalIdentifierToInstanceID({0, 2}, runtimeFlaggedID);
  ObjectHandle persistent(Object::Produce(ClassID::Mesh, persistentID, kMemBaseObject, kCreateObjectDefault));
  persistent->SetIsPersistent(true);
  ObjectHandle notPersistent(
      Object::Produce(ClassID::Mesh, runtimeFlaggedID, kMemBaseObject, kCreateObjectDefault));

  manager.MakeObjectUnpersistent(persistentID, 1);
  manager.MakeObjectUnpersistent(runtimeFlaggedID, 0);
  EXPECT_FALSE(persistent->IsPersistent());
  LocalSerializedObjectIdentifier identifier;
  manager.InstanceIDToSerializedIdentifier(persistentID, identifier);
  EXPECT_EQ(0, identifier.localIdentifierInFile);
  manager.InstanceIDToSerializedIdentifier(runtimeFlaggedID, identifier);
  EXPECT_EQ(2, identifier.localIdentifierInFile);
}

}  // namespace
