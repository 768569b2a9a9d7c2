#include <gtest/gtest.h>

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/TagManager.h"
#include "Tests/Runtime/Objects/TransformTestSupport.h"

namespace {

Object* ProduceLinkedComponent(int, MemLabel label, ObjectCreationMode) {
  void* memory = ORVEX_MALLOC_ALIGNED(label, sizeof(LinkedComponent), 16);
  return new (memory) LinkedComponent(label);
}

template <class TransferFunction>
void TransferLinkedFields(LinkedComponent& component, TransferFunction& transfer) {
  transfer.Transfer(component.target, "target");
  transfer.Transfer(component.value, "value");
}

std::string ReceiverLabel(Object* receiver) {
  if (auto* recording = dynamic_cast<RecordingComponent*>(receiver)) return recording->Label();
  return receiver->GetClassName();
}

void RecordMessage(Object* receiver, int messageID, MessageData& data) {
  RecordedEvents().push_back(std::string(GetMessageHandler().MessageIDToName(messageID)) + " " +
                             ReceiverLabel(receiver) + " " + std::to_string(data.Get<intptr_t>()));
  if (TestMessageHook()) TestMessageHook()(*receiver, messageID, data);
}

// Starts the object model as the engine does. MeshFilter components hear "OnTransformChanged"; Light
// components hear the three parent and children messages.
class TransformEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    Object::StaticInitialize();
    LinkedComponent::RegisterBeforeEngineClasses();
    InitializeEngine();
    RegisterDefaultTagsAndLayerMasks();
    GameObject::RegisterMessageHandler(ClassID::MeshFilter, kTransformChanged, &RecordMessage, kIntParameter);
    for (const MessageIdentifier* message :
         {&kBeforeTransformParentChanged, &kTransformParentChanged, &kTransformChildrenChanged})
      GameObject::RegisterMessageHandler(ClassID::Light, *message, &RecordMessage, kNoParameter);
    InitializeEngineGraphics();
  }
};

testing::Environment* const g_TransformEnvironment =
    testing::AddGlobalTestEnvironment(new TransformEnvironment);

}  // namespace

void LinkedComponent::RegisterBeforeEngineClasses() {
  Orvex::Component::InitializeClassInfo();
  Object::RegisterClassInfo(kClassID, ClassID::Component, ClassList::GetClassName(kClassID),
                            static_cast<int>(sizeof(LinkedComponent)), &ProduceLinkedComponent, false);
}

void LinkedComponent::TransferWrite(BinaryWriteTransfer& transfer) {
  Component::TransferWrite(transfer);
  TransferLinkedFields(*this, transfer);
}

void LinkedComponent::TransferRead(BinaryReadTransfer& transfer) {
  Component::TransferRead(transfer);
  TransferLinkedFields(*this, transfer);
}

void LinkedComponent::TransferRemap(PPtrRemapTransfer& transfer) {
  Component::TransferRemap(transfer);
  TransferLinkedFields(*this, transfer);
}
