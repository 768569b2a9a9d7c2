#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrappers.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Scripting/ScriptingGameClasses.h"

namespace bridgetest {
namespace {

class ManagedWrappers : public BridgeTest {};

TEST_F(ManagedWrappers, OneWrapperPerEngineObjectOfItsManagedClass) {
  ObjectHandle transform = ProduceForTest(ClassID::Transform);
  ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(transform.get());
  ASSERT_NE(nullptr, wrapper);
  EXPECT_STREQ("Transform", wrapper->GetClass()->GetName());
  EXPECT_EQ(wrapper, Scripting::ScriptingWrapperFor(transform.get()));
  EXPECT_EQ(wrapper, Scripting::ScriptingWrapperForInstanceID(transform->GetInstanceID()));
  EXPECT_EQ(transform->GetInstanceID(), Scripting::GetInstanceIDFromScriptingWrapper(wrapper));
  EXPECT_EQ(transform.get(), Scripting::GetCachedPtrFromScriptingWrapper(wrapper));

  // A class without a managed class of its own gets its nearest base's.
  ObjectHandle camera = ProduceForTest(ClassID::Camera);
  EXPECT_STREQ("Behaviour", Scripting::ScriptingWrapperFor(camera.get())->GetClass()->GetName());

  // A script behaviour's managed object is its script instance: none is made for it here.
  ObjectHandle behaviour = ProduceForTest(ClassID::ScriptBehaviour);
  EXPECT_EQ(nullptr, Scripting::ScriptingWrapperFor(behaviour.get()));
  EXPECT_EQ(nullptr, Scripting::ScriptingWrapperFor(nullptr));
  EXPECT_EQ(nullptr, Scripting::ScriptingWrapperForInstanceID(0));
}

TEST_F(ManagedWrappers, ADestroyedObjectIsFakeNullAndItsMembersThrow) {
  ObjectHandle transform = ProduceForTest(ClassID::Transform);
  const zemra::Ref<zemra::Object> wrapper = Scripting::ScriptingWrapperFor(transform.get());
  const int instanceID = transform->GetInstanceID();
  const zemra::MethodInfo* poke = Scripting::FindMethod(wrapper->GetClass(), "Poke", 0);
  ASSERT_NE(nullptr, poke);
  {
    ScriptingInvocation call(poke);
    call.object = wrapper;
    call.logException = false;
    call.Invoke();
    EXPECT_EQ(nullptr, call.exception.Get()) << "a live object answers";
  }

  transform.reset();
  EXPECT_EQ(instanceID, Scripting::GetInstanceIDFromScriptingWrapper(wrapper.Get())) << "the ID stays";
  EXPECT_EQ(nullptr, Scripting::GetCachedPtrFromScriptingWrapper(wrapper.Get()));
  EXPECT_FALSE(IsScriptingObjectAlive(wrapper.Get()));
  EXPECT_TRUE(::Object::CompareBaseObjectsInternal(wrapper.Get(), nullptr));
  EXPECT_EQ(nullptr, Scripting::ScriptingWrapperToObject<::Transform>(wrapper.Get()));

  ScriptingInvocation call(poke);
  call.object = wrapper;
  call.logException = false;
  call.Invoke();
  ASSERT_NE(nullptr, call.exception.Get());
  EXPECT_EQ("System.NullReferenceException", call.exception->GetClass()->GetFullName());
  EXPECT_EQ("", call.exception->GetMessageUtf8());
}

TEST_F(ManagedWrappers, ATrackedReferenceLivesWhileItsHandleHoldsIt) {
  const zemra::ClassInfo* klass = FindGameClass("TrackedState");
  uint64_t holder = 0;
  auto* first = static_cast<TrackedState*>(Scripting::TrackedReferenceWrapperFor(&holder, klass));
  ASSERT_NE(nullptr, first);
  EXPECT_NE(0u, holder);
  EXPECT_EQ(reinterpret_cast<intptr_t>(&holder), first->native.value);
  EXPECT_EQ(first, Scripting::TrackedReferenceWrapperFor(&holder, klass));

  // A holder whose handle no longer has a target gets a new object and a new handle.
  const uint64_t stale = holder;
  Scripting::GCHandleFree(stale);
  auto* second = static_cast<TrackedState*>(Scripting::TrackedReferenceWrapperFor(&holder, klass));
  ASSERT_NE(nullptr, second);
  EXPECT_NE(first, second);
  EXPECT_NE(stale, holder);
  EXPECT_EQ(second, Scripting::GCHandleGetTarget(holder));

  EXPECT_EQ(nullptr, Scripting::TrackedReferenceWrapperFor(nullptr, klass));
  Scripting::GCHandleFree(holder);
  Scripting::RunSafePoint();
}

TEST_F(ManagedWrappers, TheClassIsCheckedOnEveryPath) {
  ObjectHandle transform = ProduceForTest(ClassID::Transform);
  ScriptingObjectPtr bound = Scripting::ScriptingWrapperFor(transform.get());
  // Bound: the cached pointer is there, yet a wrapper of a Transform is no game object.
  EXPECT_EQ(transform.get(), Scripting::ScriptingWrapperToObject<::Transform>(bound));
  EXPECT_EQ(transform.get(), Scripting::ScriptingWrapperToObject<::Object>(bound));
  EXPECT_EQ(nullptr, Scripting::ScriptingWrapperToObject<Orvex::GameObject>(bound));
  EXPECT_THROW(Scripting::ScriptingWrapperToObjectChecked<Orvex::GameObject>(bound),
               zemra::NullReferenceException);

  // Unbound: found through its instance ID, with the same class test.
  zemra::Ref<zemra::Object> unbound(Scripting::NewScriptingWrapper());
  unbound->Release();  // the Ref holds the one reference now
  Scripting::SetInstanceIDOnScriptingWrapper(unbound.Get(), transform->GetInstanceID());
  EXPECT_EQ(transform.get(), Scripting::ScriptingWrapperToObject<::Transform>(unbound.Get()));
  EXPECT_EQ(nullptr, Scripting::ScriptingWrapperToObject<Orvex::GameObject>(unbound.Get()));

  // Instance ID 0, null, and managed objects that are no wrapper at all.
  Scripting::SetInstanceIDOnScriptingWrapper(unbound.Get(), 0);
  EXPECT_EQ(nullptr, Scripting::ScriptingWrapperToObject<::Object>(unbound.Get()));
  EXPECT_EQ(nullptr, Scripting::ScriptingWrapperToObject<::Object>(nullptr));
  const zemra::Ref<zemra::String> text = zemra::String::FromUtf8("not an engine object");
  EXPECT_EQ(nullptr, Scripting::ScriptingWrapperToObject<::Object>(text.Get()));
  EXPECT_THROW(Scripting::ScriptingWrapperToObjectChecked<::Object>(text.Get()),
               zemra::NullReferenceException);
}

TEST_F(ManagedWrappers, TwoThreadsAskingAtOnceGetTheSameWrapper) {
  ObjectHandle transform = ProduceForTest(ClassID::Transform);
  struct Race {
    ::Object* object;
    std::atomic<int> ready{0};
    ScriptingObjectPtr seen[2] = {nullptr, nullptr};
  } race{transform.get()};
  Thread threads[2];
  struct Start {
    Race* race;
    int index;
  } starts[2] = {{&race, 0}, {&race, 1}};
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(threads[i].Run(
        [](void* data) {
          auto* start = static_cast<Start*>(data);
          start->race->ready.fetch_add(1);
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
          while (start->race->ready.load() < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
          start->race->seen[start->index] = Scripting::ScriptingWrapperFor(start->race->object);
          return 0;
        },
        &starts[i]));
  }
  for (Thread& thread : threads)
    thread.WaitForExit(false);
  EXPECT_NE(nullptr, race.seen[0]);
  EXPECT_EQ(race.seen[0], race.seen[1]);
  EXPECT_EQ(race.seen[0], transform->GetCachedScriptingObject());
}

TEST_F(ManagedWrappers, TheInstalledBridgeAnswersTheObjectModelFromScripts) {
  ASSERT_NE(nullptr, GetScriptingBridge());
  const zemra::ClassInfo* transform = Scripting::FindClassByName("", "OrvexEngine", "Transform");
  const zemra::ClassInfo* gizmo = Scripting::FindClassByName("", "OrvexEngine", "Gizmo");
  const zemra::ClassInfo* camera = FindGameClass("Camera");
  EXPECT_EQ((std::vector<ScriptingClassPtr>{transform, nullptr, gizmo}),
            Scripting::GetRequiredComponentTypes(camera));
  EXPECT_EQ(camera, Scripting::GetParentTypeDisallowingMultipleInclusion(camera));
  EXPECT_EQ(nullptr, Scripting::GetParentTypeDisallowingMultipleInclusion(FindGameClass("Worker")));
  EXPECT_EQ(manager->GetCommonClasses().scriptBehaviour, Scripting::GetBaseBehaviourClass());
  EXPECT_EQ(transform, Scripting::GetManagedClassForClassID(ClassID::Transform));

  // A script behaviour given a script gets an instance of the script's class as its managed object.
  ObjectHandle behaviour = ProduceForTest(ClassID::ScriptBehaviour);
  ObjectHandle script = ProduceForTest(ClassID::ScriptAsset);
  Scripting::SetScriptAssetInfo(*script, {camera, 0, false});
  Scripting::SetScript(*behaviour, script.get());
  ScriptingObjectPtr instance = behaviour->GetCachedScriptingObject();
  ASSERT_NE(nullptr, instance);
  EXPECT_EQ(camera, instance->GetClass());
  EXPECT_EQ(behaviour.get(), Scripting::GetCachedPtrFromScriptingWrapper(instance));
  EXPECT_EQ(instance, Scripting::ScriptingWrapperFor(behaviour.get()));
}

}  // namespace
}  // namespace bridgetest
