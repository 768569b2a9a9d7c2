#include "Runtime/Input/InputEventQueue.h"

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"

namespace {

InputEventQueue* g_InputEventQueue = nullptr;

void CreateInputEventQueue() {
  g_InputEventQueue = new InputEventQueue;
}

void DestroyInputEventQueue() {
  delete g_InputEventQueue;
  g_InputEventQueue = nullptr;
}

const bool g_InputEventQueueRegistered = [] {
  RegisterRuntimeInitializeAndCleanup(&CreateInputEventQueue, &DestroyInputEventQueue, 0);
  return true;
}();

}  // namespace

void InputEventQueue::Push(const InputEvent& event) {
  if (event.type != InputEvent::kIgnore) m_Events.push_back(event);
}

bool InputEventQueue::Pop(InputEvent& event) {
  if (m_Events.empty()) return false;
  event = m_Events.front();
  m_Events.pop_front();
  return true;
}

void InputEventQueue::Erase(int index) {
  m_Events.erase(m_Events.begin() + index);
}

InputEventQueue& GetInputEventQueue() {
  ORVEX_ASSERT(g_InputEventQueue != nullptr);
  return *g_InputEventQueue;
}
