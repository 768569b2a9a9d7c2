#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "Tests/Runtime/Objects/ManagerTestSupport.h"

namespace {

// What the callbacks and cleanups of one test did, in order: "run:<tag>" and "cleanup:<tag>".
std::vector<std::string> g_Events;

struct Call {
  std::string tag;
  DelayedCallManager* manager = nullptr;
  Object* object = nullptr;
  // Work a callback or cleanup does on the manager while it runs.
  void (*action)(Call& self) = nullptr;
  Call* other = nullptr;
};

void Record(Object*, void* userData) {
  auto* call = static_cast<Call*>(userData);
  g_Events.push_back("run:" + call->tag);
  if (call->action != nullptr) call->action(*call);
}

void RecordCleanup(void* userData) {
  auto* call = static_cast<Call*>(userData);
  g_Events.push_back("cleanup:" + call->tag);
}

void CleanupWithAction(void* userData) {
  RecordCleanup(userData);
  auto* call = static_cast<Call*>(userData);
  if (call->action != nullptr) call->action(*call);
}

void RecordOther(Object* object, void* userData) {
  Record(object, userData);
}

bool SameUserData(void* callUserData, void* matchData) {
  return callUserData == matchData;
}

void CancelOther(Call& self) {
  self.manager->CancelCallDelayed(self.object, &Record, &SameUserData, self.other);
}

void CancelSelf(Call& self) {
  self.manager->CancelCallDelayed(self.object, &Record, &SameUserData, &self);
}

void ScheduleOtherNow(Call& self) {
  self.manager->CallDelayed(&Record, self.object, 0.0f, self.other, 0.0f, nullptr,
                            DelayedCallManager::kRunDynamicFrameRate);
}

int Count(const std::string& event) {
  int count = 0;
  for (const std::string& recorded : g_Events)
    count += recorded == event ? 1 : 0;
  return count;
}

class DelayedCallManagerTest : public DelayedCallTest {
 protected:
  DelayedCallManagerTest() : m_Target(ProduceForTest(ClassID::Material)) { g_Events.clear(); }
  // Calls still scheduled run their cleanups while their records are alive.
  ~DelayedCallManagerTest() override { Calls().ClearAll(); }

  Object* Target() { return m_Target.get(); }
  // The record lives as long as the test.
  Call& MakeCall(const std::string& tag) { return m_Records.emplace_back(Call{tag, &Calls(), Target()}); }

  ObjectHandle m_Target;
  std::deque<Call> m_Records;
};

TEST_F(DelayedCallManagerTest, CallsDueAtTheSameTimeRunInTheOrderTheyWereMade) {
  BeginFrame(1, 5.0);
  Call& first = MakeCall("first");
  Call& second = MakeCall("second");
  Call& third = MakeCall("third");
  for (Call* call : {&first, &second, &third})
    Calls().CallDelayed(&Record, Target(), 0.5f, call, 0.0f, nullptr,
                        DelayedCallManager::kRunDynamicFrameRate);

  BeginFrame(2, 5.4);
  RunFramePhases();
  EXPECT_TRUE(g_Events.empty());
  BeginFrame(3, 5.5);
  RunFramePhases();
  EXPECT_EQ((std::vector<std::string>{"run:first", "run:second", "run:third"}), g_Events);
  EXPECT_EQ(0u, Calls().GetCallCount());
}

TEST_F(DelayedCallManagerTest, CallMadeDuringAnUpdateWaitsForTheNextUpdate) {
  BeginFrame(1, 2.0);
  Call& later = MakeCall("later");
  Call& scheduler = MakeCall("scheduler");
  scheduler.action = &ScheduleOtherNow;
  scheduler.other = &later;
  Calls().CallDelayed(&Record, Target(), 0.0f, &scheduler, 0.0f, nullptr,
                      DelayedCallManager::kRunDynamicFrameRate);

  // The pass after the update schedules a due call; it runs in the pass after the late update.
  Calls().Update(DelayedCallManager::kRunDynamicFrameRate);
  EXPECT_EQ((std::vector<std::string>{"run:scheduler"}), g_Events);
  Calls().Update(DelayedCallManager::kRunDynamicFrameRate);
  EXPECT_EQ((std::vector<std::string>{"run:scheduler", "run:later"}), g_Events);
}

TEST_F(DelayedCallManagerTest, PhasesAndTheNextFrameBitDecideWhereACallMayRun) {
  struct PhaseCase {
    int mode;
    int mask;
    bool runs;
  };
  const PhaseCase cases[] = {
      {DelayedCallManager::kRunFixedFrameRate, DelayedCallManager::kRunDynamicFrameRate, false},
      {DelayedCallManager::kRunFixedFrameRate, DelayedCallManager::kRunFixedFrameRate, true},
      {DelayedCallManager::kEndOfFrame, DelayedCallManager::kEndOfFrame, true},
      {DelayedCallManager::kRunStartupFrame, DelayedCallManager::kEndOfFrame, false},
      // Bit 8 keeps a call out of the frame in which it was made, in every phase.
      {DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame,
       DelayedCallManager::kRunDynamicFrameRate, false},
  };
  for (const PhaseCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " mask " << c.mask);
    g_Events.clear();
    BeginFrame(4, 1.0);
    Call& call = MakeCall("call");
    Calls().CallDelayed(&Record, Target(), 0.0f, &call, 0.0f, nullptr, c.mode);
    Calls().Update(c.mask);
    EXPECT_EQ(c.runs ? 1 : 0, Count("run:call"));
    Calls().ClearAll();
  }
}

TEST_F(DelayedCallManagerTest, WaitForNextFrameRunsInTheFirstMatchingPhaseOfTheNextFrame) {
  BeginFrame(7, 3.0);
  Call& call = MakeCall("next");
  Calls().CallDelayed(&Record, Target(), 0.0f, &call, 0.0f, nullptr,
                      DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame);
  RunFramePhases();
  EXPECT_TRUE(g_Events.empty());
  BeginFrame(8, 3.02);
  Calls().Update(DelayedCallManager::kRunStartupFrame);
  EXPECT_TRUE(g_Events.empty());
  Calls().Update(DelayedCallManager::kRunDynamicFrameRate);
  EXPECT_EQ(1, Count("run:next"));
}

TEST_F(DelayedCallManagerTest, RepeatingCallCatchesUpWithTheClockInOneUpdate) {
  BeginFrame(1, 9.0);
  Call& call = MakeCall("tick");
  Calls().CallDelayed(&Record, Target(), 1.0f, &call, 0.25f, &RecordCleanup,
                      DelayedCallManager::kRunDynamicFrameRate);  // due at 10

  BeginFrame(2, 11.0);
  Calls().Update(DelayedCallManager::kRunDynamicFrameRate);
  EXPECT_EQ(5, Count("run:tick"));  // at 10, 10.25, 10.5, 10.75 and 11
  EXPECT_EQ(0, Count("cleanup:tick"));
  ASSERT_EQ(1u, Calls().GetCallCount());

  BeginFrame(3, 11.2);
  Calls().Update(DelayedCallManager::kRunDynamicFrameRate);
  EXPECT_EQ(5, Count("run:tick"));
  BeginFrame(4, 11.25);
  Calls().Update(DelayedCallManager::kRunDynamicFrameRate);
  EXPECT_EQ(6, Count("run:tick"));

  // A later call does not stop the catching up.
  Call& late = MakeCall("late");
  Calls().CallDelayed(&Record, Target(), 10.0f, &late, 0.0f, nullptr,
                      DelayedCallManager::kRunDynamicFrameRate);
  BeginFrame(5, 12.0);
  Calls().Update(DelayedCallManager::kRunDynamicFrameRate);
  EXPECT_EQ(9, Count("run:tick"));  // 11.5, 11.75, 12
  EXPECT_EQ(0, Count("run:late"));
}

TEST_F(DelayedCallManagerTest, WebRequestWaitRunsOncePerFrameUntilItCancelsItself) {
  BeginFrame(10, 20.0);
  Call& wait = MakeCall("wait");
  Calls().CallDelayed(&Record, Target(), 0.0f, &wait, -1.0f, &RecordCleanup,
                      DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame);
  RunFramePhases();
  EXPECT_EQ(0, Count("run:wait"));
  for (int frame = 11; frame <= 13; ++frame) {
    BeginFrame(frame, 20.0 + 0.02 * (frame - 10));
    Calls().Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(frame - 10, Count("run:wait"));
    Calls().Update(DelayedCallManager::kRunDynamicFrameRate);  // the late pass of the same frame
    EXPECT_EQ(frame - 10, Count("run:wait"));
  }
  // Done: the callback cancels itself with its own user data; the cleanup runs once.
  wait.action = &CancelSelf;
  BeginFrame(14, 20.1);
  RunFramePhases();
  BeginFrame(15, 20.12);
  RunFramePhases();
  EXPECT_EQ(4, Count("run:wait"));
  EXPECT_EQ(1, Count("cleanup:wait"));
  EXPECT_EQ(0u, Calls().GetCallCount());
}

TEST_F(DelayedCallManagerTest, CallOfADestroyedObjectIsDroppedWithItsCleanupOnly) {
  ObjectHandle doomed = ProduceForTest(ClassID::Material);
  BeginFrame(1, 0.0);
  Call& call = MakeCall("doomed");
  Calls().CallDelayed(&Record, doomed.get(), 2.0f, &call, 0.0f, &RecordCleanup,
                      DelayedCallManager::kRunDynamicFrameRate);
  Calls().CallDelayed(&Record, doomed.get(), 2.0f, nullptr, 0.0f, &RecordCleanup,
                      DelayedCallManager::kRunDynamicFrameRate);
  doomed.reset();

  BeginFrame(2, 1.0);
  Calls().Update(DelayedCallManager::kEndOfFrame);
  EXPECT_TRUE(g_Events.empty());
  // Dropped at its due time in a phase it may run in; the call without user data has no cleanup to run.
  BeginFrame(3, 2.0);
  Calls().Update(DelayedCallManager::kRunDynamicFrameRate);
  EXPECT_EQ((std::vector<std::string>{"cleanup:doomed"}), g_Events);
  EXPECT_EQ(0u, Calls().GetCallCount());
}

TEST_F(DelayedCallManagerTest, CallbackMayCancelTheCallThatWouldRunNext) {
  BeginFrame(1, 1.0);
  Call& first = MakeCall("first");
  Call& second = MakeCall("second");
  Call& third = MakeCall("third");
  first.action = &CancelOther;
  first.other = &second;
  for (Call* call : {&first, &second, &third})
    Calls().CallDelayed(&Record, Target(), 0.0f, call, 0.0f, &RecordCleanup,
                        DelayedCallManager::kRunDynamicFrameRate);

  Calls().Update(DelayedCallManager::kRunDynamicFrameRate);
  EXPECT_EQ((std::vector<std::string>{"run:first", "cleanup:second", "cleanup:first", "run:third",
                                      "cleanup:third"}),
            g_Events);
  EXPECT_EQ(0u, Calls().GetCallCount());
}

TEST_F(DelayedCallManagerTest, RepeatingCallMayCancelItselfWhileItRuns) {
  BeginFrame(1, 1.0);
  Call& call = MakeCall("self");
  call.action = &CancelSelf;
  Calls().CallDelayed(&Record, Target(), 0.0f, &call, 0.1f, &RecordCleanup,
                      DelayedCallManager::kRunDynamicFrameRate);
  BeginFrame(2, 3.0);  // far enough behind to catch up many times, had it not cancelled itself
  Calls().Update(DelayedCallManager::kRunDynamicFrameRate);
  EXPECT_EQ((std::vector<std::string>{"run:self", "cleanup:self"}), g_Events);
  EXPECT_EQ(0u, Calls().GetCallCount());
}

TEST_F(DelayedCallManagerTest, CancelMatchesObjectCallbackAndUserData) {
  ObjectHandle otherObject = ProduceForTest(ClassID::Material);
  BeginFrame(1, 0.0);
  Call& a = MakeCall("a");
  Call& b = MakeCall("b");
  Call& c = MakeCall("c");
  Call& d = MakeCall("d");
  const int mode = DelayedCallManager::kRunDynamicFrameRate;
  Calls().CallDelayed(&Record, Target(), 3.0f, &a, 0.0f, &RecordCleanup, mode);
  Calls().CallDelayed(&Record, Target(), 1.0f, &b, 0.0f, &RecordCleanup, mode);
  Calls().CallDelayed(&Record, otherObject.get(), 1.0f, &c, 0.0f, &RecordCleanup, mode);
  Calls().CallDelayed(&RecordOther, Target(), 1.0f, &d, 0.0f, &RecordCleanup, mode);

  // Without a match function every call of the object with that callback goes, in time order.
  Calls().CancelCallDelayed(Target(), &Record, nullptr, nullptr);
  EXPECT_EQ((std::vector<std::string>{"cleanup:b", "cleanup:a"}), g_Events);
  EXPECT_EQ(2u, Calls().GetCallCount());

  g_Events.clear();
  Calls().CancelCallDelayed(otherObject.get(), &Record, &SameUserData, &a);  // c's user data differs
  EXPECT_TRUE(g_Events.empty());
  Calls().CancelCallDelayed2(Target(), &Record, &RecordOther);
  EXPECT_EQ((std::vector<std::string>{"cleanup:d"}), g_Events);
  Calls().CancelCallDelayed(otherObject.get(), &Record, &SameUserData, &c);
  EXPECT_EQ((std::vector<std::string>{"cleanup:d", "cleanup:c"}), g_Events);
  EXPECT_EQ(0u, Calls().GetCallCount());
}

TEST_F(DelayedCallManagerTest, CleanupThatCancelsAnotherMatchingCallRunsEachCleanupOnce) {
  BeginFrame(1, 0.0);
  Call& first = MakeCall("first");
  Call& second = MakeCall("second");
  first.action = &CancelOther;
  first.other = &second;
  const int mode = DelayedCallManager::kRunDynamicFrameRate;
  Calls().CallDelayed(&Record, Target(), 1.0f, &first, 0.0f, &CleanupWithAction, mode);
  Calls().CallDelayed(&Record, Target(), 2.0f, &second, 0.0f, &CleanupWithAction, mode);

  Calls().CancelCallDelayed(Target(), &Record, nullptr, nullptr);
  EXPECT_EQ((std::vector<std::string>{"cleanup:first", "cleanup:second"}), g_Events);
  EXPECT_EQ(0u, Calls().GetCallCount());
}

TEST_F(DelayedCallManagerTest, ClearAllRunsEveryCleanupOnceEvenWhenCleanupsCancel) {
  BeginFrame(1, 0.0);
  Call& first = MakeCall("first");
  Call& second = MakeCall("second");
  Call& bare = MakeCall("bare");
  first.action = &CancelOther;
  first.other = &second;
  const int mode = DelayedCallManager::kRunDynamicFrameRate;
  Calls().CallDelayed(&Record, Target(), 1.0f, &first, 0.0f, &CleanupWithAction, mode);
  Calls().CallDelayed(&Record, Target(), 2.0f, &second, 0.0f, &CleanupWithAction, mode);
  Calls().CallDelayed(&Record, Target(), 3.0f, &bare, 0.0f, nullptr, mode);

  Calls().ClearAll();
  EXPECT_EQ((std::vector<std::string>{"cleanup:first", "cleanup:second"}), g_Events);
  EXPECT_EQ(0u, Calls().GetCallCount());
}

TEST_F(DelayedCallManagerTest, UnusualTimesNeverHangOrRun) {
  const int mode = DelayedCallManager::kRunDynamicFrameRate;
  // A NaN delay sorts after every time and is never due.
  BeginFrame(1, 0.0);
  Call& nan = MakeCall("nan");
  Call& normal = MakeCall("normal");
  Calls().CallDelayed(&Record, Target(), NAN, &nan, 0.0f, nullptr, mode);
  Calls().CallDelayed(&Record, Target(), 1.0f, &normal, 0.0f, nullptr, mode);
  BeginFrame(2, 1000.0);
  Calls().Update(mode);
  EXPECT_EQ((std::vector<std::string>{"run:normal"}), g_Events);
  Calls().ClearAll();

  // A step lost in float rounding leaves the time where it was: one run per update, not an endless loop.
  g_Events.clear();
  BeginFrame(3, 100000.0);
  Call& tiny = MakeCall("tiny");
  Calls().CallDelayed(&Record, Target(), -1.0f, &tiny, 0.001f, nullptr, mode);
  Calls().Update(mode);
  EXPECT_EQ(1, Count("run:tiny"));
}

TEST_F(DelayedCallManagerTest, DestroyObjectDelayedOfNullIsDroppedAtItsTime) {
  BeginFrame(1, 4.0);
  DestroyObjectDelayed(nullptr, 1.0f);
  EXPECT_EQ(1u, Calls().GetCallCount());
  BeginFrame(2, 4.5);
  RunFramePhases();
  EXPECT_EQ(1u, Calls().GetCallCount());
  BeginFrame(3, 5.0);
  RunFramePhases();
  EXPECT_EQ(0u, Calls().GetCallCount());
}

TEST_F(DelayedCallManagerTest, DestroyObjectDelayedDestroysTheObjectWhenDue) {
  Object* doomed = Object::Produce(ClassID::Material, 0, kMemBaseObject, kCreateObjectDefault);
  const int instanceID = doomed->GetInstanceID();
  BeginFrame(1, 0.0);
  DestroyObjectDelayed(doomed, 0.5f);
  Calls().Update(DelayedCallManager::kRunDynamicFrameRate);
  EXPECT_NE(nullptr, Object::IDToPointer(instanceID));
  BeginFrame(2, 0.5);
  Calls().Update(DelayedCallManager::kRunFixedFrameRate);
  EXPECT_EQ(nullptr, Object::IDToPointer(instanceID));
}

}  // namespace
