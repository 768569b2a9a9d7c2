#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

namespace {

TEST(Object, ProducedObjectsCarryLabelClassAndARuntimeID) {
  ObjectHandle object = ProduceForTest(ClassID::Camera, kMemRenderer);
  ASSERT_NE(nullptr, object);
  EXPECT_EQ(kMemRenderer, object->GetMemoryLabel());
  EXPECT_EQ(ClassID::Camera, object->GetClassID());
  EXPECT_STREQ("Camera", object->GetClassName());
  EXPECT_LT(object->GetInstanceID(), 0);
  EXPECT_EQ(0, object->GetInstanceID() % 2);
  EXPECT_EQ(object.get(), Object::IDToPointer(object->GetInstanceID()));
  EXPECT_EQ(object.get(), InstanceIDToObject(object->GetInstanceID()));
  EXPECT_FALSE(object->IsPersistent());
}

TEST(Object, FlagBitsAreIndependent) {
  ObjectHandle object = ProduceForTest(ClassID::Material, kMemShader);
  object->SetHideFlags(0x1F);  // only the low four bits are kept
  object->SetIsPersistent(true);
  EXPECT_EQ(0xF, object->GetHideFlags());
  EXPECT_TRUE(object->IsPersistent());
  EXPECT_EQ(kMemShader, object->GetMemoryLabel());
  EXPECT_EQ(ClassID::Material, object->GetClassID());
  object->SetHideFlags(2);
  object->SetIsPersistent(false);
  EXPECT_EQ(2, object->GetHideFlags());
  EXPECT_FALSE(object->IsPersistent());
  EXPECT_EQ(ClassID::Material, object->GetClassID());
}

TEST(Object, ProduceByModeRegistersAsAsked) {
  ObjectHandle loading(Object::Produce(ClassID::Mesh, 400, kMemBaseObject, kCreateObjectFromLoadingThread));
  ASSERT_NE(nullptr, loading);
  EXPECT_EQ(400, loading->GetInstanceID());
  EXPECT_EQ(ClassID::Mesh, loading->GetClassID());
  EXPECT_EQ(nullptr, Object::IDToPointer(400));
  loading->InsertIntoInstanceIDMapLocked();
  EXPECT_EQ(loading.get(), Object::IDToPointer(400));

  ObjectHandle main(Object::Produce(ClassID::Mesh, 402, kMemBaseObject, kCreateObjectDefault));
  EXPECT_EQ(main.get(), Object::IDToPointer(402));

  Object::LockObjectRegistry();
  ObjectHandle locked(Object::Produce(ClassID::Mesh, 0, kMemBaseObject, kCreateObjectCallerHoldsLock));
  Object::UnlockObjectRegistry();
  EXPECT_LT(locked->GetInstanceID(), 0);
  EXPECT_EQ(locked.get(), Object::IDToPointer(locked->GetInstanceID()));
}

TEST(Object, AbstractOrUnknownClassesProduceNothing) {
  const int before = FindAllDerivedObjects(ClassID::Object, nullptr, false);
  for (int classID :
       {int(ClassID::GameManager), int(ClassID::Behaviour), int(ClassID::Object), 7, 235 + 1, -1}) {
    SCOPED_TRACE(classID);
    EXPECT_EQ(nullptr, Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
  }
  EXPECT_EQ(before, FindAllDerivedObjects(ClassID::Object, nullptr, false));
}

TEST(Object, InsertingATakenIDKeepsTheFirstObject) {
  ObjectHandle first(Object::Produce(ClassID::Mesh, 404, kMemBaseObject, kCreateObjectDefault));
  ObjectHandle second(Object::Produce(ClassID::Mesh, 404, kMemBaseObject, kCreateObjectFromLoadingThread));
  second->InsertIntoInstanceIDMapLocked();
  EXPECT_EQ(first.get(), Object::IDToPointer(404));
  second->SetInstanceID(0);  // it never entered the map: its destruction must not erase the first
}

// A watch may keep its answer while objects are only created; any destruction makes it ask again.
TEST(Object, DestructionWatchFollowsCreationsAndDestructions) {
  ObjectHandle watched = ProduceForTest(ClassID::Mesh, kMemBaseObject);
  const DestructionWatch watch(*watched);
  EXPECT_FALSE(watch.Destroyed());
  ObjectHandle created = ProduceForTest(ClassID::Mesh, kMemBaseObject);
  EXPECT_FALSE(watch.Destroyed());
  created.reset();  // another object's destruction
  EXPECT_FALSE(watch.Destroyed());
  watched.reset();
  EXPECT_TRUE(watch.Destroyed());

  // An object outside the map counts as destroyed until it enters the map; one whose ID names another
  // object never enters it.
  ObjectHandle loading(Object::Produce(ClassID::Mesh, 406, kMemBaseObject, kCreateObjectFromLoadingThread));
  ObjectHandle duplicate(Object::Produce(ClassID::Mesh, 406, kMemBaseObject, kCreateObjectFromLoadingThread));
  const DestructionWatch loadingWatch(*loading);
  EXPECT_FALSE(loading->IsInInstanceIDMap());
  EXPECT_TRUE(loadingWatch.Destroyed());
  loading->InsertIntoInstanceIDMapLocked();
  loading->InsertIntoInstanceIDMapLocked();  // again: still its own entry
  duplicate->InsertIntoInstanceIDMapLocked();
  EXPECT_TRUE(loading->IsInInstanceIDMap());
  EXPECT_FALSE(loadingWatch.Destroyed());
  EXPECT_FALSE(duplicate->IsInInstanceIDMap());
  EXPECT_TRUE(DestructionWatch(*duplicate).Destroyed());
  duplicate->SetInstanceID(0);  // it never entered the map: its destruction must not erase the first

  // A new ID leaves the entry of the old one behind: the watch asks the map.
  loading->SetInstanceID(408);
  EXPECT_FALSE(loading->IsInInstanceIDMap());
  EXPECT_TRUE(DestructionWatch(*loading).Destroyed());
  loading->SetInstanceID(406);
}

TEST(Object, LookupsAskThePersistentManagerOnlyForPositiveIDs) {
  RecordingPersistentManager manager;
  ObjectHandle destroyed = ProduceForTest(ClassID::GameObject);
  const int destroyedID = destroyed->GetInstanceID();
  destroyed.reset();

  EXPECT_EQ(nullptr, InstanceIDToObject(0));
  EXPECT_EQ(nullptr, InstanceIDToObject(destroyedID));
  EXPECT_TRUE(manager.loadRequests.empty());
  EXPECT_EQ(nullptr, InstanceIDToObject(2000));
  EXPECT_EQ(std::vector<int32_t>{2000}, manager.loadRequests);

  manager.loadableClasses[2002] = ClassID::Texture2D;
  EXPECT_FALSE(IsObjectAvailable(2000));
  EXPECT_TRUE(IsObjectAvailable(2002));
  Object* loaded = InstanceIDToObject(2002);
  ASSERT_NE(nullptr, loaded);
  EXPECT_EQ(ClassID::Texture2D, loaded->GetClassID());
  EXPECT_EQ(loaded, Object::IDToPointer(2002));
}

TEST(Object, OtherThreadsLookUpUnderTheLockAndLoadWithoutActivation) {
  RecordingPersistentManager manager;
  manager.loadableClasses[2004] = ClassID::Mesh;
  ObjectHandle object = ProduceForTest(ClassID::Mesh);
  Object* foundOnWorker = nullptr;
  Object* loadedOnWorker = nullptr;
  std::thread worker([&] {
    foundOnWorker = InstanceIDToObjectThreadSafe(object->GetInstanceID());
    loadedOnWorker = InstanceIDToObjectThreadSafe(2004);
  });
  worker.join();
  EXPECT_EQ(object.get(), foundOnWorker);
  ASSERT_NE(nullptr, loadedOnWorker);
  EXPECT_EQ(std::vector<int32_t>{2004}, manager.threadedLoadRequests);
  EXPECT_TRUE(manager.loadRequests.empty());
  EXPECT_EQ(nullptr, Object::IDToPointer(2004));  // integration inserts it, not the load
  loadedOnWorker->InsertIntoInstanceIDMapLocked();
}

TEST(Object, ExcludeLoadedInstanceIDsLeavesOnlyWhatMustBeLoaded) {
  ObjectHandle object(Object::Produce(ClassID::Mesh, 406, kMemBaseObject, kCreateObjectDefault));
  int ids[] = {406, 408, 0, 410};
  Object::ExcludeLoadedInstanceIDs(ids, 4);
  EXPECT_EQ(0, ids[0]);
  EXPECT_EQ(408, ids[1]);
  EXPECT_EQ(410, ids[3]);
}

TEST(Object, FindAllDerivedObjectsCountsAndSorts) {
  std::vector<ObjectHandle> objects;
  for (int id : {420, 412, 416})
    objects.emplace_back(Object::Produce(ClassID::SphereCollider, id, kMemBaseObject, kCreateObjectDefault));
  objects.emplace_back(Object::Produce(ClassID::BoxCollider, 414, kMemBaseObject, kCreateObjectDefault));
  objects.emplace_back(ProduceForTest(ClassID::Rigidbody));

  EXPECT_EQ(3, FindAllDerivedObjects(ClassID::SphereCollider, nullptr, false));
  std::vector<int> ids = {-1};
  EXPECT_EQ(4, Object::FindAllDerivedObjects(ClassID::Collider, &ids, true));
  EXPECT_EQ((std::vector<int>{-1, 412, 414, 416, 420}), ids);

  std::vector<Object*> pointers;
  EXPECT_EQ(4, FindAllDerivedObjectPointers(ClassID::Collider, &pointers, true));
  ASSERT_EQ(4u, pointers.size());
  EXPECT_EQ(412, pointers.front()->GetInstanceID());
  EXPECT_EQ(420, pointers.back()->GetInstanceID());
}

struct EventLog {
  std::vector<int> calls;
  Object* removeFrom = nullptr;
};

void RecordA(void* userData, Object*, int code) {
  static_cast<EventLog*>(userData)->calls.push_back(100 + code);
}
void RecordB(void* userData, Object*, int code) {
  static_cast<EventLog*>(userData)->calls.push_back(200 + code);
}
void RecordAndRemoveSelf(void* userData, Object* sender, int code) {
  static_cast<EventLog*>(userData)->calls.push_back(300 + code);
  sender->RemoveEvent(&RecordAndRemoveSelf, userData);
}

TEST(Object, EventsRunLastAddedFirstAndMayRemoveThemselves) {
  ObjectHandle object = ProduceForTest(ClassID::Light);
  EventLog log;
  object->AddEvent(&RecordA, &log);
  object->AddEvent(&RecordAndRemoveSelf, &log);
  object->AddEvent(&RecordB, &log);
  EXPECT_TRUE(object->HasEvent(&RecordA, &log));
  EXPECT_FALSE(object->HasEvent(&RecordA, nullptr));

  object->InvokeEvent(kBecameVisibleEvent);
  EXPECT_EQ((std::vector<int>{200, 300, 100}), log.calls);
  EXPECT_FALSE(object->HasEvent(&RecordAndRemoveSelf, &log));

  log.calls.clear();
  object->RemoveEvent(&RecordB, &log);
  object->RemoveEvent(&RecordB, &log);  // nothing left to remove
  object.reset();                       // unregistering sends the destroy event
  EXPECT_EQ(std::vector<int>{100 + kWillDestroyEvent}, log.calls);
}

TEST(Object, DestroyedRuntimeObjectsCompareEqualToNull) {
  ObjectHandle object = ProduceForTest(ClassID::GameObject);
  ScriptingObjectPtr first = Scripting::ScriptingWrapperFor(object.get());
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, Scripting::ScriptingWrapperFor(object.get()));
  EXPECT_NE(0u, object->GetScriptingObjectHandle());
  ScriptingObjectPtr second = Scripting::NewScriptingWrapper();
  Scripting::SetInstanceIDOnScriptingWrapper(second, object->GetInstanceID());
  Scripting::RetainScriptingWrapper(first);  // a script keeps its reference

  EXPECT_TRUE(IsScriptingObjectAlive(first));
  EXPECT_TRUE(IsScriptingObjectAlive(second));  // unbound, but its ID resolves
  EXPECT_TRUE(Object::CompareBaseObjectsInternal(first, second));
  EXPECT_FALSE(Object::CompareBaseObjectsInternal(first, nullptr));

  object.reset();
  EXPECT_EQ(nullptr, Scripting::GetCachedPtrFromScriptingWrapper(first));
  EXPECT_FALSE(IsScriptingObjectAlive(first));
  EXPECT_TRUE(Object::CompareBaseObjectsInternal(first, second));
  EXPECT_TRUE(Object::CompareBaseObjectsInternal(first, nullptr));
  EXPECT_TRUE(Object::CompareBaseObjectsInternal(nullptr, second));
  Scripting::ReleaseScriptingWrapper(first);
  Scripting::ReleaseScriptingWrapper(second);
}

TEST(Object, DestroyedPersistentObjectsThatCanBeLoadedAgainAreNotNull) {
  RecordingPersistentManager manager;
  manager.loadableClasses[2006] = ClassID::Material;
  ObjectHandle object(Object::Produce(ClassID::Material, 2006, kMemBaseObject, kCreateObjectDefault));
  ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(object.get());
  Scripting::RetainScriptingWrapper(wrapper);
  object.reset();

  EXPECT_FALSE(Object::CompareBaseObjectsInternal(wrapper, nullptr));
  EXPECT_EQ(std::vector<int32_t>{2006}, manager.loadRequests);
  Scripting::ReleaseScriptingWrapper(wrapper);
}

TEST(Object, UnboundScriptBehaviourWrappersAreDead) {
  ObjectHandle behaviour = ProduceForTest(ClassID::ScriptBehaviour);
  ScriptingObjectPtr unbound = Scripting::NewScriptingWrapper();
  Scripting::SetInstanceIDOnScriptingWrapper(unbound, behaviour->GetInstanceID());
  EXPECT_FALSE(IsScriptingObjectAlive(unbound));
  EXPECT_TRUE(IsScriptingObjectAlive(Scripting::ScriptingWrapperFor(behaviour.get())));
  Scripting::ReleaseScriptingWrapper(unbound);
}

TEST(Object, ClassAnswersOfPlaceholders) {
  struct Case {
    int classID;
    bool exempt;
  };
  const Case cases[] = {
      {ClassID::Texture2D, true},   {ClassID::Cubemap, true},    {ClassID::ProceduralTexture, false},
      {ClassID::Mesh, true},        {ClassID::TagManager, true}, {ClassID::NetworkManager, true},
      {ClassID::GameObject, false}, {ClassID::Material, false},  {ClassID::WebCamTexture, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.classID);
    ObjectHandle object = ProduceForTest(c.classID);
    EXPECT_EQ(c.exempt, object->IsExemptClass());
    EXPECT_EQ(c.classID, object->GetClassIDVirtual());
    EXPECT_FALSE(object->HasInstanceDependentLayout());
  }
  EXPECT_TRUE(ProduceForTest(ClassID::ScriptBehaviour)->HasInstanceDependentLayout());
}

TEST(Object, ImmediateDestructionFlagAndLowerCase) {
  EXPECT_EQ(0, GetDisableImmediateDestruction());
  SetDisableImmediateDestruction(1);
  EXPECT_EQ(1, GetDisableImmediateDestruction());
  SetDisableImmediateDestruction(0);
  EXPECT_EQ("main camera_2 \xC3\x84", ToLower("Main CAMERA_2 \xC3\x84"));
}

}  // namespace
