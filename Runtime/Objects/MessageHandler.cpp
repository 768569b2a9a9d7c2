#include "Runtime/Objects/MessageHandler.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/Log.h"

namespace {

struct ByteWiseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return strcmp(a.c_str(), b.c_str()) < 0;
  }
};

bool SameText(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return strcmp(a, b) == 0;
}

// A later definition of a name already seen must agree with the first one, which stays.
void ReportConflictingDefinition(const MessageIdentifier& first, const MessageIdentifier& later) {
  const std::string name = first.messageName;
  const std::string parameterMessage =
      "There are conflicting definitions of the message: " + name +
      ". The parameter of one message has to be the same across all definitions of that message.";
  if (first.parameterType != later.parameterType)
    DebugLogMessage(parameterMessage.c_str(), 0, "", 56, kModeError);
  if (!SameText(first.scriptParameterName, later.scriptParameterName))
    DebugLogMessage(parameterMessage.c_str(), 0, "", 64, kModeError);
  if (first.options != later.options) {
    const std::string message = "There are conflicting options of the message: " + name;
    DebugLogMessage(message.c_str(), 0, "", 71, kModeError);
  }
}

}  // namespace

void MessageForwarder::RegisterMessageCallback(int messageID, MessageCallback callback, int parameterType) {
  if (messageID < 0) return;
  const auto needed = static_cast<size_t>(messageID) + 1;
  if (m_Handlers.size() < needed) {
    m_Handlers.resize(needed, nullptr);
    m_ParameterTypes.resize(needed, 0);
  }
  m_Handlers[static_cast<size_t>(messageID)] = callback;
  m_ParameterTypes[static_cast<size_t>(messageID)] = parameterType;
}

void MessageForwarder::RegisterAllMessagesCallback(MessageCallback callback,
                                                   CanHandleMessageCallback canHandle) {
  m_AllMessages = callback;
  m_CanHandleMessage = canHandle;
}

void MessageForwarder::AddBaseMessages(const MessageForwarder& base) {
  const size_t length = std::max(m_Handlers.size(), base.m_Handlers.size());
  m_Handlers.resize(length, nullptr);
  m_ParameterTypes.resize(length, 0);
  for (size_t id = 0; id < base.m_Handlers.size(); ++id) {
    if (m_Handlers[id] != nullptr) continue;
    m_Handlers[id] = base.m_Handlers[id];
    m_ParameterTypes[id] = base.m_ParameterTypes[id];
  }
  if (m_AllMessages == nullptr) {
    m_AllMessages = base.m_AllMessages;
    m_CanHandleMessage = base.m_CanHandleMessage;
  }
}

MessageCallback MessageForwarder::GetMessageCallback(int messageID) const {
  return static_cast<unsigned>(messageID) < m_Handlers.size() ? m_Handlers[static_cast<size_t>(messageID)]
                                                              : nullptr;
}

int MessageForwarder::GetParameterType(int messageID) const {
  return static_cast<unsigned>(messageID) < m_ParameterTypes.size()
             ? m_ParameterTypes[static_cast<size_t>(messageID)]
             : 0;
}

bool MessageForwarder::HasMessageCallback(const MessageIdentifier& identifier) const {
  if (GetMessageCallback(identifier.messageID) != nullptr) return true;
  if (m_AllMessages != nullptr) return (identifier.options & MessageIdentifier::kSendToScripts) != 0;
  return false;
}

void MessageForwarder::HandleMessage(Object* receiver, int messageID, MessageData& data) const {
  if (MessageCallback callback = GetMessageCallback(messageID))
    callback(receiver, messageID, data);
  else if (m_AllMessages != nullptr)
    m_AllMessages(receiver, messageID, data);
}

bool MessageForwarder::WillHandleMessage(Object* receiver, const MessageIdentifier& identifier) const {
  if (GetMessageCallback(identifier.messageID) != nullptr) return true;
  if (m_AllMessages == nullptr || (identifier.options & MessageIdentifier::kSendToScripts) == 0) return false;
  if (m_CanHandleMessage == nullptr) return false;
  MessageData empty;
  return m_CanHandleMessage(receiver, identifier.messageID, empty);
}

void MessageHandler::Initialize(const MessageIdentifierList& identifiers) {
  std::map<std::string, MessageIdentifier, ByteWiseLess> byName;
  for (MessageIdentifier& identifier : identifiers) {
    if (identifier.options & MessageIdentifier::kUnregistered) continue;
    auto [found, inserted] = byName.emplace(identifier.messageName, identifier);
    if (!inserted) ReportConflictingDefinition(found->second, identifier);
  }

  m_Identifiers.clear();
  m_NameToID.clear();
  m_Identifiers.reserve(byName.size());
  int messageID = 0;
  for (auto& [name, identifier] : byName) {
    m_NameToID[name] = messageID;
    m_Identifiers.push_back(identifier);
    m_Identifiers.back().messageID = messageID;
    ++messageID;
  }
  m_MessageCount = messageID;

  for (MessageIdentifier& identifier : identifiers) {
    if (identifier.options & MessageIdentifier::kUnregistered) continue;
    auto found = m_NameToID.find(identifier.messageName);
    if (found != m_NameToID.end()) identifier.messageID = found->second;
  }
}

void MessageHandler::SetMessageForwarders(const std::vector<MessageForwarder>& forwarders) {
  m_Forwarders = forwarders;
  m_ClassCount = static_cast<int>(forwarders.size());
  m_MessageCount = static_cast<int>(m_Identifiers.size());
  const size_t bits = static_cast<size_t>(m_ClassCount) * static_cast<size_t>(m_MessageCount);
  m_Supported.assign((bits + 31) / 32, 0u);

  for (int classID = 0; classID < m_ClassCount; ++classID) {
    const MessageForwarder& forwarder = m_Forwarders[static_cast<size_t>(classID)];
    for (int messageID = 0; messageID < m_MessageCount; ++messageID) {
      const MessageIdentifier& identifier = m_Identifiers[static_cast<size_t>(messageID)];
      if (!forwarder.HasMessageCallback(identifier)) continue;
      const int classParameter = forwarder.GetParameterType(messageID);
      if (classParameter != 0 && classParameter != identifier.parameterType) {
        const std::string message = FormatString(
            "The message: %s in the class with classID: %d uses a parameter type that is different from the "
            "message's parameter type: %d != %d.",
            identifier.messageName, classID, classParameter, identifier.parameterType);
        DebugLogMessage(message.c_str(), 0, "", 150, kModeError);
        continue;
      }
      const size_t bit = static_cast<size_t>(classID) + static_cast<size_t>(m_ClassCount) * messageID;
      m_Supported[bit >> 5] |= 1u << (bit & 31);
    }
  }
}

bool MessageHandler::WillHandleMessage(Object* receiver, int classID, int messageID) const {
  if (static_cast<unsigned>(classID) >= m_Forwarders.size() ||
      static_cast<unsigned>(messageID) >= m_Identifiers.size())
    return false;
  return m_Forwarders[static_cast<size_t>(classID)].WillHandleMessage(
      receiver, m_Identifiers[static_cast<size_t>(messageID)]);
}

const char* MessageHandler::MessageIDToName(int messageID) const {
  return MessageIDToMessageIdentifier(messageID).messageName;
}

int MessageHandler::MessageIDToParameter(int messageID) const {
  return MessageIDToMessageIdentifier(messageID).parameterType;
}

MessageIdentifier MessageHandler::MessageIDToMessageIdentifier(int messageID) const {
  ORVEX_ASSERT(static_cast<unsigned>(messageID) < m_Identifiers.size());
  return m_Identifiers[static_cast<size_t>(messageID)];
}
