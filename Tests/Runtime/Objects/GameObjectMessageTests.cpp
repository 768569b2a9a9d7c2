#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Tests/Runtime/Objects/GameObjectTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

namespace {

using testing::ElementsAre;

TEST(GameObjectMessages, ClassesInheritTheNearestHandler) {
  EventRecording recording;
  ScopedGameObject object("Mesh");
  AddRecordingComponent(*object, ClassID::SkinnedMeshRenderer, "skinned");
  AddRecordingComponent(*object, ClassID::MeshRenderer, "mesh");
  AddRecordingComponent(*object, ClassID::Light, "light");
  RecordedEvents().clear();
  MessageData none;
  object->SendMessageAny(kBecameVisible, none);
  EXPECT_THAT(recording.Events(),
              ElementsAre("renderer:OnBecameVisible skinned 0", "meshRenderer:OnBecameVisible mesh 0"));
}

// A handler on Component reaches every component class, the transform included.
TEST(GameObjectMessages, HandlerOnComponentReachesEveryClass) {
  EventRecording recording;
  ScopedGameObject object("Layered");
  AddRecordingComponent(*object, ClassID::Light, "light");
  RecordedEvents().clear();
  object->SetLayer(31);
  EXPECT_THAT(recording.Events(), ElementsAre("OnLayersChanged Transform 0", "OnLayersChanged light 0"));
  EXPECT_EQ(31u, object->GetLayer());
}

// Entries of classes without a handler are skipped without being resolved (which here would load).
TEST(GameObjectMessages, UnhandledMessagesResolveNothing) {
  EventRecording recording;
  RecordingPersistentManager manager;
  manager.loadableClasses[1000] = ClassID::Light;
  GameObject& object = ReadGameObject({.components = {{ClassID::Light, 1000}}, .name = "Loaded"});
  MessageData none;
  object.SendMessageAny(kJointBreak, none);
  EXPECT_FALSE(object.WillHandleMessage(kJointBreak));
  EXPECT_TRUE(manager.loadRequests.empty());
  EXPECT_TRUE(recording.Events().empty());

  object.SendMessageAny(kTransformChildrenChanged, none);
  EXPECT_THAT(manager.loadRequests, ElementsAre(1000));
  EXPECT_THAT(recording.Events(), ElementsAre("OnTransformChildrenChanged Light 0"));

  GameObject::SendMessageToComponent(*object.GetComponentAtIndex(0), kJointBreak, none);
  EXPECT_EQ(1u, recording.Events().size());
  object.RemoveComponentAtIndex(0);  // the manager frees what it loaded
  DestroyObjectImmediate(&object);
}

// Adding a component that wants "OnTransformChanged" makes the transform report its bit; every component
// is told the new mask, the transform included.
TEST(GameObjectMessages, SupportedMaskFollowsTheComponents) {
  EventRecording recording;
  ScopedGameObject object("Moving");
  RecordingComponent& light = AddRecordingComponent(*object, ClassID::Light, "light");
  light.supportedMessages = 0x100;
  object->UpdateSupportedMessages();
  EXPECT_EQ(0x100u, object->GetSupportedMessages());
  EXPECT_EQ(0, object->GetTransform()->GetWantsChangeMessage());

  RecordedEvents().clear();
  AddRecordingComponent(*object, ClassID::MeshFilter, "filter");
  EXPECT_EQ(0x108u, object->GetSupportedMessages());
  EXPECT_EQ(8, object->GetTransform()->GetWantsChangeMessage());
  EXPECT_THAT(recording.Events(), testing::IsSupersetOf({"mask light 264", "mask filter 264"}));

  RecordedEvents().clear();
  object->UpdateSupportedMessages();  // unchanged: nobody is told
  EXPECT_TRUE(recording.Events().empty());
}

TEST(GameObjectMessages, MaskStaysZeroOnceDestructionBegan) {
  EventRecording recording;
  ScopedGameObject object("Doomed");
  RecordingComponent& light = AddRecordingComponent(*object, ClassID::Light, "light");
  light.supportedMessages = 4;
  object->UpdateSupportedMessages();
  ASSERT_EQ(4u, object->GetSupportedMessages());
  object->WillDestroyGameObject();
  RecordedEvents().clear();
  object->UpdateSupportedMessages();
  EXPECT_EQ(0u, object->GetSupportedMessages());
  EXPECT_TRUE(recording.Events().empty());
  DestroyGameObjectHierarchy(*object);  // the immediate destroy refuses a game object already being destroyed
}

TEST(GameObjectMessages, DidAddComponentCarriesTheNewComponent) {
  EventRecording recording;
  ScopedGameObject object("Lamp", {"Transform", "Light"});
  std::vector<Object*> added;
  TestMessageHook() = [&](Object&, int messageID, MessageData& data) {
    if (messageID == kDidAddComponent.messageID) {
      EXPECT_EQ(ClassID::Component, data.type);
      added.push_back(data.Get<Object*>());
    }
  };
  Component* filter = AddComponent(*object, ClassID::MeshFilter, nullptr, nullptr);
  ASSERT_NE(nullptr, filter);
  EXPECT_THAT(added, ElementsAre(filter));
}

TEST(GameObjectMessages, ReceiverThatDestroysItsGameObjectEndsTheDispatch) {
  EventRecording recording;
  ScopedGameObject object("Fragile");
  AddRecordingComponent(*object, ClassID::Light, "first");
  AddRecordingComponent(*object, ClassID::Light, "second");
  TestMessageHook() = [&](Object& receiver, int, MessageData&) {
    DestroyObjectImmediate(static_cast<Component&>(receiver).GetGameObject());
  };
  MessageData none;
  object->SendMessageAny(kLayersChanged, none);
  EXPECT_FALSE(object.Alive());
  EXPECT_THAT(recording.Events(), testing::Contains("OnLayersChanged Transform 0"));
  EXPECT_THAT(recording.Events(), testing::Not(testing::Contains("OnLayersChanged second 0")));
}

}  // namespace
