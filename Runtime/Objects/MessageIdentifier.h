#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

class Object;

// Type codes of a message's argument. Any other positive code is the class ID of an engine object passed
// by pointer (the object may be of a derived class).
enum MessageParameterType : int {
  kNoParameter = 0,
  kIntParameter = 100000,
  kBoolParameter = 100001,
  kFloatParameter = 100002,
  kScriptObjectParameter = 100003,
  kCollisionParameter = 100004,
  kVelocityParameter = 100005,  // a pointer to three floats
  kAnimatorMoveParameter = 100006,
  kCollision2DParameter = 100007,
};

// What travels with every message: the argument's type code, the argument in the value word and an extra
// word some senders use.
struct MessageData {
  int type = kNoParameter;
  uintptr_t value = 0;
  uintptr_t extra = 0;

  template <class T>
  static MessageData With(T argument, int typeCode) {
    MessageData data;
    data.type = typeCode;
    if constexpr (std::is_pointer_v<T>) {
      data.value = reinterpret_cast<uintptr_t>(argument);
    } else if constexpr (std::is_same_v<T, float>) {
      uint32_t bits;
      memcpy(&bits, &argument, sizeof(bits));
      data.value = bits;
    } else {
      static_assert(std::is_integral_v<T>, "messages carry pointers, integers, bools or floats");
      data.value = static_cast<uintptr_t>(static_cast<intptr_t>(argument));
    }
    return data;
  }

  template <class T>
  T Get() const {
    if constexpr (std::is_pointer_v<T>) {
      // NOLINTNEXTLINE(performance-no-int-to-ptr): pointer arguments travel in the value word
      return reinterpret_cast<T>(value);
    } else if constexpr (std::is_same_v<T, float>) {
      const auto bits = static_cast<uint32_t>(value);
      float result;
      memcpy(&result, &bits, sizeof(result));
      return result;
    } else if constexpr (std::is_same_v<T, bool>) {
      return value != 0;
    } else {
      return static_cast<T>(static_cast<intptr_t>(value));
    }
  }
};

// A native message handler: (receiving component, message ID, message data). Handlers are plain functions
// registered per class; they cast the receiver to their class.
using MessageCallback = void (*)(Object* receiver, int messageID, MessageData& data);
// Asked whether a receiver whose class has only a catch-all handler accepts a message.
using CanHandleMessageCallback = bool (*)(Object* receiver, int messageID, MessageData& data);

// One engine message ("OnTransformChanged", "OnDidAddComponent", ...), declared once as a static record.
// Every record registers itself in the process-wide identifier list when it is constructed; the message
// handler numbers the messages by name at engine start.
class MessageIdentifier {
 public:
  enum Options : int {
    // Also delivered to classes that have only a catch-all handler (script behaviours).
    kSendToScripts = 1,
    // Left out of the registry: no message ID, never sent through the class x message table.
    kUnregistered = 2,
    // Disabled script behaviours do not receive it.
    kDontSendToDisabled = 4,
  };

  MessageIdentifier(const char* name, int options, int parameterType = kNoParameter,
                    const char* scriptParameterName = nullptr);
  // Copies (the message handler keeps one per ID) do not register again.
  MessageIdentifier(const MessageIdentifier&) = default;
  MessageIdentifier& operator=(const MessageIdentifier&) = default;

  const char* messageName;
  // The managed type in which scripts receive the argument, or null.
  const char* scriptParameterName;
  // -1 until the registry is built, then the rank of the name in byte-wise order.
  int messageID;
  int parameterType;
  int options;
};

struct MessageIdentifierNode {
  MessageIdentifierNode* previous;
  MessageIdentifierNode* next;
  MessageIdentifier* identifier;
};

// Every registered identifier in registration order: a circular doubly linked list around a head node.
class MessageIdentifierList {
 public:
  class Iterator {
   public:
    explicit Iterator(const MessageIdentifierNode* node) : m_Node(node) {}
    MessageIdentifier& operator*() const { return *m_Node->identifier; }
    Iterator& operator++() {
      m_Node = m_Node->next;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return m_Node != other.m_Node; }

   private:
    const MessageIdentifierNode* m_Node;
  };

  MessageIdentifierList();
  ~MessageIdentifierList();
  MessageIdentifierList(const MessageIdentifierList&) = delete;
  MessageIdentifierList& operator=(const MessageIdentifierList&) = delete;

  void PushBack(MessageIdentifier& identifier);
  size_t size() const { return m_Size; }
  Iterator begin() const { return Iterator(m_Head.next); }
  Iterator end() const { return Iterator(&m_Head); }

 private:
  MessageIdentifierNode m_Head;
  size_t m_Size = 0;
};

// The list every identifier registered in; empty before the first registration and after the clean-up.
const MessageIdentifierList& GetMessageIdentifiers();
// Frees the list at shutdown; the identifier records themselves are static.
void CleanupMessageIdentifiers();
