#include <gtest/gtest.h>

#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/TagManager.h"
#include "Tests/Runtime/Objects/GameObjectTestSupport.h"

namespace {

std::string ReceiverLabel(Object* receiver) {
  if (auto* recording = dynamic_cast<RecordingComponent*>(receiver)) return recording->Label();
  return receiver->GetClassName();
}

void Record(const char* tag, Object* receiver, int messageID, MessageData& data) {
  RecordedEvents().push_back(std::string(tag) + GetMessageHandler().MessageIDToName(messageID) + " " +
                             ReceiverLabel(receiver) + " " + std::to_string(data.Get<intptr_t>()));
  if (TestMessageHook()) TestMessageHook()(*receiver, messageID, data);
}

void RecordMessage(Object* receiver, int messageID, MessageData& data) {
  Record("", receiver, messageID, data);
}
void RecordRendererMessage(Object* receiver, int messageID, MessageData& data) {
  Record("renderer:", receiver, messageID, data);
}
void RecordMeshRendererMessage(Object* receiver, int messageID, MessageData& data) {
  Record("meshRenderer:", receiver, messageID, data);
}

// Starts the object model as the engine does, with the test handlers registered where the class
// initialise hooks register theirs.
class GameObjectEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    Object::StaticInitialize();
    InitializeEngine();
    RegisterDefaultTagsAndLayerMasks();
    GameObject::RegisterMessageHandler(ClassID::Component, kLayersChanged, &RecordMessage, kNoParameter);
    GameObject::RegisterMessageHandler(ClassID::Renderer, kBecameVisible, &RecordRendererMessage,
                                       kNoParameter);
    GameObject::RegisterMessageHandler(ClassID::MeshRenderer, kBecameVisible, &RecordMeshRendererMessage,
                                       kNoParameter);
    GameObject::RegisterMessageHandler(ClassID::MeshFilter, kTransformChanged, &RecordMessage, kIntParameter);
    GameObject::RegisterMessageHandler(ClassID::Light, kDidAddComponent, &RecordMessage, ClassID::Component);
    GameObject::RegisterMessageHandler(ClassID::Light, kTransformChildrenChanged, &RecordMessage,
                                       kNoParameter);
    GameObject::RegisterMessageHandler(ClassID::Camera, kApplicationQuit, &RecordMessage, kNoParameter);
    GameObject::RegisterMessageHandler(ClassID::FlareLayer, kBeforeTransformParentChanged, &RecordMessage,
                                       kNoParameter);
    InitializeEngineGraphics();
  }
};

testing::Environment* const g_GameObjectEnvironment =
    testing::AddGlobalTestEnvironment(new GameObjectEnvironment);

}  // namespace
