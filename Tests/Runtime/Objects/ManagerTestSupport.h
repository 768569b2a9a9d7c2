#pragma once

#include <gtest/gtest.h>

#include <new>
#include <utility>

#include "Runtime/Core/Memory/MemoryMacros.h"

#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/TimeManager.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

// Creates and registers an object of a test-only class, the way Object::Produce does for registered
// classes: allocated under the label, so DestroyObjectForTest frees it like any other.
template <class T, class... Arguments>
ObjectHandle MakeTestObject(Arguments&&... arguments) {
  void* memory = ORVEX_MALLOC_ALIGNED(kMemBaseObject, sizeof(T), 16);
  T* object = new (memory) T(kMemBaseObject, std::forward<Arguments>(arguments)...);
  object->AllocateAndAssignInstanceID();
  return ObjectHandle(object);
}

// A produced manager placed in its context slot for the test's life; destroying it clears the slot.
inline ObjectHandle ProduceManagerInSlot(int classID, int slot) {
  ObjectHandle manager = ProduceForTest(classID);
  SetManagerPtrInContext(slot, static_cast<GameManager*>(manager.get()));
  return manager;
}

// The time and delayed-call managers in slots 7 and 8, with a frame driver shaped like the frame loop.
class DelayedCallTest : public testing::Test {
 protected:
  DelayedCallTest()
      : m_Time(ProduceManagerInSlot(ClassID::TimeManager, ManagerContext::kTimeManager)),
        m_Calls(ProduceManagerInSlot(ClassID::DelayedCallManager, ManagerContext::kDelayedCallManager)) {}

  TimeManager& Time() { return static_cast<TimeManager&>(*m_Time); }
  DelayedCallManager& Calls() { return static_cast<DelayedCallManager&>(*m_Calls); }

  // Starts frame `frame` at `time`: the time manager's per-frame updates up to that frame count, then the
  // frame clock set to the time.
  void BeginFrame(int frame, double time) {
    while (Time().GetFrameCount() < frame)
      Time().Update();
    Time().SetTime(time);
  }
  // The delayed-call phases of one frame, in the frame loop's order, with no fixed step.
  void RunFramePhases() {
    Calls().Update(DelayedCallManager::kRunStartupFrame);
    Calls().Update(DelayedCallManager::kRunDynamicFrameRate);  // after the update pass
    Calls().Update(DelayedCallManager::kRunDynamicFrameRate);  // after the late update pass
    Calls().Update(DelayedCallManager::kEndOfFrame);
  }

 private:
  ObjectHandle m_Time;
  ObjectHandle m_Calls;
};
