#include <gtest/gtest.h>

#include "Runtime/Input/InputEventQueue.h"

namespace {

InputEvent EventOfType(int type, float x) {
  InputEvent event;
  event.type = type;
  event.mousePosition = {x, 0.0f};
  return event;
}

TEST(InputEventQueueTest, KeepsOrderDropsIgnoredEventsAndErases) {
  InputEventQueue queue;
  queue.Push(EventOfType(InputEvent::kMouseDown, 1.0f));
  queue.Push(EventOfType(InputEvent::kIgnore, 2.0f));
  queue.Push(EventOfType(InputEvent::kMouseDrag, 3.0f));
  queue.Push(EventOfType(InputEvent::kMouseUp, 4.0f));
  ASSERT_EQ(queue.Size(), 3);
  EXPECT_EQ(queue.At(1).mousePosition.x, 3.0f);

  queue.Erase(1);
  InputEvent event;
  ASSERT_TRUE(queue.Pop(event));
  EXPECT_EQ(event.type, InputEvent::kMouseDown);
  ASSERT_TRUE(queue.Pop(event));
  EXPECT_EQ(event.type, InputEvent::kMouseUp);

  event.keyCode = 42;
  EXPECT_FALSE(queue.Pop(event));
  EXPECT_EQ(event.keyCode, 42);  // an empty queue leaves the caller's record alone
}

TEST(InputEventQueueTest, QueuedCopiesOwnTheirCommandNames) {
  InputEventQueue queue;
  {
    InputEvent event = EventOfType(InputEvent::kExecuteCommand, 0.0f);
    event.SetCommandName("Copy");
    queue.Push(event);
    event.SetCommandName("Paste");
    queue.Push(event);
  }
  InputEvent first;
  first.SetCommandName("stale");
  ASSERT_TRUE(queue.Pop(first));
  EXPECT_STREQ(first.GetCommandName(), "Copy");
  InputEvent second = queue.At(0);
  queue.Clear();
  EXPECT_STREQ(second.GetCommandName(), "Paste");
  const InputEvent& alias = second;
  second = alias;  // self-assignment keeps the name
  EXPECT_STREQ(second.GetCommandName(), "Paste");

  second.Init();
  EXPECT_EQ(second.type, InputEvent::kIgnore);
  EXPECT_EQ(second.GetCommandName(), nullptr);
}

}  // namespace
