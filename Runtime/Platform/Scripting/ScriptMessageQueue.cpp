#include "Runtime/Platform/Scripting/ScriptMessageQueue.h"

#include <utility>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/ScriptBehaviourCalls.h"

namespace {

std::optional<std::string> CopyText(const char* text) {
  return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

const char* TextOrEmpty(const std::optional<std::string>& text) {
  return text ? text->c_str() : "";
}

void Deliver(const QueuedScriptMessage& entry) {
  const char* objectName = TextOrEmpty(entry.objectName);
  const char* methodName = TextOrEmpty(entry.methodName);
  Transform* target = Orvex::GameObject::FindByPath(objectName);
  if (target == nullptr) {
    PrintfConsole("SendMessage: object %s not found!\n", objectName);
    return;
  }
  const zemra::Ref<zemra::String> text = zemra::String::FromUtf8(entry.message);
  if (!Scripting::SendScriptingMessage(target->GetGameObjectRef(), methodName, text.Get())) {
    PrintfConsole("SendMessage: object %s does not have receiver for function %s!\n", objectName, methodName);
  }
}

}  // namespace

void ScriptMessageQueue::Enqueue(QueuedScriptMessage message) {
  Mutex::AutoLock lock(m_Mutex);
  m_Messages.push_back(std::move(message));
}

void ScriptMessageQueue::SendMessages() {
  Mutex::AutoLock lock(m_Mutex);
  // By index, with the size read afresh: receivers on this thread may append while the drain runs, and
  // the array may move, so each entry is taken out of it (it is cleared afterwards) before its delivery.
  for (size_t i = 0; i < m_Messages.size(); ++i) {
    const QueuedScriptMessage entry = std::move(m_Messages[i]);
    Deliver(entry);
  }
  m_Messages.clear();
}

size_t ScriptMessageQueue::PendingCount() {
  Mutex::AutoLock lock(m_Mutex);
  return m_Messages.size();
}

ScriptMessageQueue& GetScriptMessageQueue() {
  static ScriptMessageQueue queue;
  return queue;
}

void SendMessage(ScriptMessageQueue& queue) {
  queue.SendMessages();
}

extern "C" void OrvexSendMessage(const char* objectName, const char* methodName, const char* message) {
  // Senders always pass a message; a missing one is delivered as an empty text rather than crashing.
  GetScriptMessageQueue().Enqueue(
      {CopyText(objectName), CopyText(methodName), message != nullptr ? message : ""});
}
