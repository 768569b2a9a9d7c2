#include "Runtime/Objects/MessageIdentifier.h"

#include "Runtime/Core/Memory/MemoryMacros.h"

namespace {

// Created by the first registration, during static initialisation.
MessageIdentifierList* g_MessageIdentifiers = nullptr;

MessageIdentifierList& MessageIdentifiers() {
  if (g_MessageIdentifiers == nullptr) g_MessageIdentifiers = new MessageIdentifierList();
  return *g_MessageIdentifiers;
}

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the order every message declaration uses
MessageIdentifier::MessageIdentifier(const char* name, int messageOptions, int parameter,
                                     const char* scriptParameter)
    : messageName(name),
      scriptParameterName(scriptParameter),
      messageID(-1),
      parameterType(parameter),
      options(messageOptions) {
  MessageIdentifiers().PushBack(*this);
}

MessageIdentifierList::MessageIdentifierList() : m_Head{&m_Head, &m_Head, nullptr} {}

MessageIdentifierList::~MessageIdentifierList() {
  for (MessageIdentifierNode* node = m_Head.next; node != &m_Head;) {
    MessageIdentifierNode* next = node->next;
    ORVEX_DELETE(node, kMemPermanent);
    node = next;
  }
}

void MessageIdentifierList::PushBack(MessageIdentifier& identifier) {
  auto* node = ORVEX_NEW(MessageIdentifierNode, kMemPermanent,
                         MessageIdentifierNode{m_Head.previous, &m_Head, &identifier});
  if (node == nullptr) return;
  m_Head.previous->next = node;
  m_Head.previous = node;
  ++m_Size;
}

const MessageIdentifierList& GetMessageIdentifiers() {
  return MessageIdentifiers();
}

void CleanupMessageIdentifiers() {
  delete g_MessageIdentifiers;
  g_MessageIdentifiers = nullptr;
}
