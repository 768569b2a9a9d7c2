#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"

// Native plug-ins reach the game's scripts by naming a game object, a method and a text. OrvexSendMessage
// only queues the message, from any thread; once per frame the player loop delivers the queue on the main
// thread, in the order sent.
//
// The drain holds the queue's recursive lock throughout, script calls included: a message sent from the
// main thread inside a receiver joins the same drain after those already queued, while a sender on another
// thread waits for the drain to end and its message goes out in the next frame.

struct QueuedScriptMessage {
  std::optional<std::string> objectName;  // none when the sender passed null
  std::optional<std::string> methodName;
  std::string message;
};

class ScriptMessageQueue {
 public:
  void Enqueue(QueuedScriptMessage message);
  // Delivers and removes every message, those added during the drain included.
  void SendMessages();
  size_t PendingCount();

 private:
  Mutex m_Mutex;
  std::vector<QueuedScriptMessage> m_Messages ORVEX_GUARDED_BY(m_Mutex);
};

// The process's queue, made on first use (safe when two threads ask first at the same time).
ScriptMessageQueue& GetScriptMessageQueue();
// The player loop's drain.
void SendMessage(ScriptMessageQueue& queue);

extern "C" void OrvexSendMessage(const char* objectName, const char* methodName, const char* message);
