#pragma once

#include <cstddef>
#include <deque>

#include "Runtime/Platform/InputEvent.h"

// The GUI input events of one frame, oldest first: the platform layer pushes mouse and touch events during
// the frame, the immediate-mode GUI and scripts take them out, and the player loop empties the queue at the
// end of every frame. Events are copied in and out. Main thread only.
class InputEventQueue {
 public:
  // Ignored events (type 11) are dropped.
  void Push(const InputEvent& event);
  // Copies the oldest event out and removes it; false, leaving event as it was, when the queue is empty.
  bool Pop(InputEvent& event);
  int Size() const { return static_cast<int>(m_Events.size()); }
  // 0 is the oldest.
  const InputEvent& At(int index) const { return m_Events[static_cast<size_t>(index)]; }
  void Erase(int index);
  void Clear() { m_Events.clear(); }

 private:
  std::deque<InputEvent> m_Events;
};

// The process-wide queue, made by the runtime start-up and destroyed at shut-down.
InputEventQueue& GetInputEventQueue();
