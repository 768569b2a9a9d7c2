#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/MessageIdentifier.h"

// The handlers of one class, indexed by message ID, with an optional catch-all handler used for every
// message without a handler of its own.
class MessageForwarder {
 public:
  // Grows both arrays to messageID + 1 when needed; a second registration replaces the first.
  void RegisterMessageCallback(int messageID, MessageCallback callback, int parameterType);
  void RegisterAllMessagesCallback(MessageCallback callback, CanHandleMessageCallback canHandle);
  // Takes the base's handlers for every message this class does not handle itself, and the base's
  // catch-all handler (with its predicate) when this class has none: inheritance along the class tree.
  void AddBaseMessages(const MessageForwarder& base);

  // A specific handler, or a catch-all handler for a message that goes to scripts.
  bool HasMessageCallback(const MessageIdentifier& identifier) const;
  // The specific handler, else the catch-all one. Callers have checked that one exists.
  void HandleMessage(Object* receiver, int messageID, MessageData& data) const;
  // A specific handler, else the catch-all handler's predicate for a message that goes to scripts.
  bool WillHandleMessage(Object* receiver, const MessageIdentifier& identifier) const;

  MessageCallback GetMessageCallback(int messageID) const;
  // 0 when none was given.
  int GetParameterType(int messageID) const;
  size_t GetHandlerCount() const { return m_Handlers.size(); }
  MessageCallback GetAllMessagesCallback() const { return m_AllMessages; }

 private:
  std::vector<MessageCallback> m_Handlers;
  std::vector<int> m_ParameterTypes;
  MessageCallback m_AllMessages = nullptr;
  CanHandleMessageCallback m_CanHandleMessage = nullptr;
};

// The registry behind engine messages: numbers the messages, keeps every class's forwarder and a class x
// message bit table, so a sender decides with one bit test whether a component's class handles a message.
class MessageHandler {
 public:
  // Numbers the registered messages by the byte-wise order of their names and writes the IDs back into
  // the identifiers. Conflicting definitions of one name are reported; the first one stays.
  void Initialize(const MessageIdentifierList& identifiers);
  // Takes the completed per-class forwarders (indexed by class ID) and builds the bit table.
  void SetMessageForwarders(const std::vector<MessageForwarder>& forwarders);

  bool HasMessageCallback(int classID, int messageID) const {
    if (static_cast<unsigned>(classID) >= static_cast<unsigned>(m_ClassCount) ||
        static_cast<unsigned>(messageID) >= static_cast<unsigned>(m_MessageCount))
      return false;
    const size_t bit = static_cast<size_t>(classID) + static_cast<size_t>(m_ClassCount) * messageID;
    return (m_Supported[bit >> 5] >> (bit & 31)) & 1u;
  }
  void HandleMessage(Object* receiver, int classID, int messageID, MessageData& data) const {
    m_Forwarders[static_cast<size_t>(classID)].HandleMessage(receiver, messageID, data);
  }
  bool WillHandleMessage(Object* receiver, int classID, int messageID) const;
  const MessageForwarder& GetForwarder(int classID) const {
    return m_Forwarders[static_cast<size_t>(classID)];
  }

  const char* MessageIDToName(int messageID) const;
  int MessageIDToParameter(int messageID) const;
  MessageIdentifier MessageIDToMessageIdentifier(int messageID) const;

  int GetClassCount() const { return m_ClassCount; }
  int GetMessageCount() const { return m_MessageCount; }

 private:
  std::vector<uint32_t> m_Supported;
  std::vector<MessageForwarder> m_Forwarders;
  int m_ClassCount = 0;
  int m_MessageCount = 0;
  std::vector<MessageIdentifier> m_Identifiers;
  std::map<std::string, int> m_NameToID;
};

// Engine start without graphics, right after the class tables: creates the message handler, numbers the
// messages and opens the per-class registration table the class initialise hooks fill.
void InitializeMessageHandlerObjects();
// The process-wide message handler; valid from InitializeMessageHandlerObjects until the game-object
// class's clean-up.
MessageHandler& GetMessageHandler();
bool IsMessageHandlerAvailable();
// Destroys the message handler and the registration table; run by the game-object class's clean-up.
void CleanupMessageHandlerObjects();
