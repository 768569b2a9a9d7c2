// The game-object side of engine messages: per-class handler registration, inheritance along the class
// tree, dispatch to components and the supported-message mask.
#include <algorithm>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"

namespace Orvex {

namespace {

MessageHandler* g_MessageHandler = nullptr;
// The per-class registration table, indexed by class ID; filled by the class initialise hooks and emptied
// once the message handler has taken it.
std::vector<MessageForwarder>* g_RegisteredForwarders = nullptr;
int g_MaxComponentClassID = -1;

int MaxComponentClassID() {
  if (g_MaxComponentClassID < 0) {
    std::vector<int> componentClasses;
    Object::FindAllDerivedClasses(ClassID::Component, componentClasses, false);
    g_MaxComponentClassID =
        componentClasses.empty() ? 0 : *std::max_element(componentClasses.begin(), componentClasses.end());
  }
  return g_MaxComponentClassID;
}

MessageForwarder* RegistrationFor(int classID) {
  if (g_RegisteredForwarders == nullptr || classID < 0) return nullptr;
  const auto needed = static_cast<size_t>(std::max(classID, MaxComponentClassID())) + 1;
  if (g_RegisteredForwarders->size() < needed) g_RegisteredForwarders->resize(needed);
  return &(*g_RegisteredForwarders)[static_cast<size_t>(classID)];
}

int LargestRegisteredClassID() {
  int largest = -1;
  for (int classID = 0; classID < ObjectInternal::kClassIDLimit; ++classID) {
    if (Object::GetClassInfo(classID) != nullptr) largest = classID;
  }
  return largest;
}

}  // namespace

void GameObject::RegisterMessageHandler(int classID, const MessageIdentifier& message,
                                        MessageCallback handler, int parameterType) {
  if (MessageForwarder* forwarder = RegistrationFor(classID))
    forwarder->RegisterMessageCallback(message.messageID, handler, parameterType);
}

void GameObject::RegisterAllMessagesHandler(int classID, MessageCallback handler,
                                            CanHandleMessageCallback canHandle) {
  if (MessageForwarder* forwarder = RegistrationFor(classID))
    forwarder->RegisterAllMessagesCallback(handler, canHandle);
}

// Each class takes its ancestors' handlers, nearest first, for the messages it does not handle itself.
void GameObject::InitializeMessageHandlers() {
  if (g_RegisteredForwarders == nullptr || g_MessageHandler == nullptr) return;
  std::vector<MessageForwarder>& forwarders = *g_RegisteredForwarders;
  forwarders.resize(static_cast<size_t>(std::max(LargestRegisteredClassID(), 0)) + 1);
  for (size_t classID = 0; classID < forwarders.size(); ++classID) {
    if (Object::GetClassInfo(static_cast<int>(classID)) == nullptr) continue;
    for (int base = Object::GetSuperClassID(static_cast<int>(classID)); base != 0;
         base = Object::GetSuperClassID(base))
      forwarders[classID].AddBaseMessages(forwarders[static_cast<size_t>(base)]);
  }
  g_MessageHandler->SetMessageForwarders(forwarders);
  forwarders.clear();
}

void GameObject::SendMessageAny(const MessageIdentifier& message, MessageData& data) {
  if (g_MessageHandler == nullptr) return;
  const DestructionWatch watch(*this);
  for (int i = 0; i < GetComponentCount(); ++i) {
    const int classID = GetComponentClassIDAtIndex(i);
    if (!g_MessageHandler->HasMessageCallback(classID, message.messageID)) continue;
    Component* component = GetComponentAtIndex(i);
    if (component == nullptr) continue;
    g_MessageHandler->HandleMessage(component, classID, message.messageID, data);
    // A handler may destroy the game object it was sent through: then nobody else is told.
    if (watch.Destroyed()) return;
  }
}

void GameObject::SendMessageToComponent(Component& component, const MessageIdentifier& message,
                                        MessageData& data) {
  if (g_MessageHandler == nullptr) return;
  const int classID = component.GetClassID();
  if (g_MessageHandler->HasMessageCallback(classID, message.messageID))
    g_MessageHandler->HandleMessage(&component, classID, message.messageID, data);
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message) {
  if (g_MessageHandler == nullptr) return false;
  for (int i = 0; i < GetComponentCount(); ++i) {
    const int classID = GetComponentClassIDAtIndex(i);
    if (!g_MessageHandler->HasMessageCallback(classID, message.messageID)) continue;
    Component* component = GetComponentAtIndex(i);
    if (component != nullptr && g_MessageHandler->WillHandleMessage(component, classID, message.messageID))
      return true;
  }
  return false;
}

void GameObject::UpdateSupportedMessages() {
  const uint32_t old = m_SupportedMessages;
  m_SupportedMessages = 0;
  if (m_IsDestroying) return;
  for (int i = 0; i < GetComponentCount(); ++i) {
    if (Component* component = GetComponentAtIndex(i))
      m_SupportedMessages |= static_cast<uint32_t>(component->GetSupportedMessages());
  }
  if (m_SupportedMessages == old) return;
  for (int i = 0; i < GetComponentCount(); ++i) {
    if (Component* component = GetComponentAtIndex(i))
      component->SupportedMessagesDidChange(static_cast<int>(m_SupportedMessages));
  }
}

}  // namespace Orvex

void InitializeMessageHandlerObjects() {
  using namespace Orvex;
  if (g_MessageHandler != nullptr) return;
  g_MessageHandler = new MessageHandler();
  g_MessageHandler->Initialize(GetMessageIdentifiers());
  g_RegisteredForwarders = new std::vector<MessageForwarder>();
}

void CleanupMessageHandlerObjects() {
  using namespace Orvex;
  delete g_MessageHandler;
  g_MessageHandler = nullptr;
  delete g_RegisteredForwarders;
  g_RegisteredForwarders = nullptr;
  g_MaxComponentClassID = -1;
}

MessageHandler& GetMessageHandler() {
  ORVEX_ASSERT(Orvex::g_MessageHandler != nullptr);
  return *Orvex::g_MessageHandler;
}

bool IsMessageHandlerAvailable() {
  return Orvex::g_MessageHandler != nullptr;
}
