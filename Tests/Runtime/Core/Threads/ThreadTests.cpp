#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Tests/Support/LogCapture.h"

namespace {

int WaitForQuit(void* data) {
  Thread* self = static_cast<Thread*>(data);
  while (!self->IsQuitSignaled())
    Thread::Sleep(0.001);
  return 0;
}

int ReturnAtOnce(void* data) {
  static_cast<std::atomic<int>*>(data)->fetch_add(1);
  return 7;
}

TEST(Thread, RunsEntryAndClearsRunningWhenJoined) {
  std::atomic<int> calls{0};
  Thread thread;
  ASSERT_TRUE(thread.Run(&ReturnAtOnce, &calls));
  thread.WaitForExit(false);
  EXPECT_EQ(1, calls.load());
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_FALSE(thread.IsQuitSignaled());
}

TEST(Thread, WaitForExitSignalsQuit) {
  Thread thread;
  ASSERT_TRUE(thread.Run(&WaitForQuit, &thread, 256 * 1024));
  EXPECT_TRUE(thread.IsRunning());
  thread.WaitForExit(true);
  EXPECT_TRUE(thread.IsQuitSignaled());
  EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, PriorityBeforeRunIsNotRemembered) {
  Thread thread;
  thread.SetPriority(Thread::kBelowNormalPriority);
  EXPECT_EQ(Thread::kNormalPriority, thread.GetPriority());
  ASSERT_TRUE(thread.Run(&WaitForQuit, &thread));
  EXPECT_EQ(Thread::kNormalPriority, thread.GetPriority());
  thread.WaitForExit(true);
}

TEST(Thread, SchedulingPriorityTable) {
  struct Case {
    int priority, expected;
  };
  const Case cases[] = {{4, 47}, {2, 31}, {1, 23}, {0, 15}, {3, 15}, {9, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.priority);
    EXPECT_EQ(c.expected, Thread::ComputeSchedulingPriority(c.priority, 15, 47, 31));
  }
}

TEST(Thread, SleepSplitsSecondsAtMicrosecondResolution) {
  struct Case {
    double seconds;
    long whole, nanoseconds;
  };
  const Case cases[] = {{1.5, 1, 500000000}, {0.1, 0, 100000000}, {2.0000004, 2, 0}, {0.0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const timespec duration = Thread::SleepDuration(c.seconds);
    EXPECT_EQ(c.whole, duration.tv_sec);
    EXPECT_EQ(c.nanoseconds, duration.tv_nsec);
  }
}

struct SelfJoin {
  Thread thread;
  std::atomic<bool> started{false};
};

int JoinSelf(void* data) {
  SelfJoin* self = static_cast<SelfJoin*>(data);
  while (!self->started.load())
    Thread::Sleep(0.001);
  self->thread.WaitForExit(false);
  return 0;
}

TEST(Thread, JoiningItselfReportsBothErrors) {
#if ORVEX_SANITIZE_THREAD
  GTEST_SKIP() << "ThreadSanitizer's join interceptor cannot follow a thread joining itself";
#endif
  LogCapture log;
  SelfJoin self;
  self.thread.SetName("Joiner");
  ASSERT_TRUE(self.thread.Run(&JoinSelf, &self));
  self.started.store(true);
  while (self.thread.IsRunning())
    Thread::Sleep(0.001);
  EXPECT_TRUE(log.Contains("***Thread 'Joiner' tried to join itself!***"));
  EXPECT_TRUE(log.Contains(FormatString("Error joining threads: %d", EDEADLK)));
}

TEST(Thread, RefusedCreationLeavesNothingRunning) {
  LogCapture log;
  std::atomic<int> calls{0};
  Thread thread;
  thread.SetName("Huge");
  // No system grants a stack of a petabyte.
  const bool started = thread.Run(&ReturnAtOnce, &calls, size_t(1) << 50);
  if (started) {
    thread.WaitForExit(false);
    GTEST_SKIP() << "the system granted the stack";
  }
  EXPECT_FALSE(thread.IsRunning());
  thread.WaitForExit(false);  // must not join a garbage handle
  EXPECT_EQ(0, calls.load());
  EXPECT_TRUE(log.Contains("Thread 'Huge' could not be created"));
}

TEST(Mutex, IsRecursiveAndIsLockedAnswersFalseForTheOwner) {
  Mutex mutex;
  mutex.Lock();
  mutex.Lock();
  EXPECT_FALSE(mutex.IsLocked());
  bool lockedSeenFromOtherThread = false;
  Thread other;
  struct Probe {
    Mutex* mutex;
    bool* result;
  } probe{&mutex, &lockedSeenFromOtherThread};
  other.Run(
      [](void* data) {
        Probe* p = static_cast<Probe*>(data);
        *p->result = p->mutex->IsLocked();
        return 0;
      },
      &probe);
  other.WaitForExit(false);
  EXPECT_TRUE(lockedSeenFromOtherThread);
  mutex.Unlock();
  mutex.Unlock();
  EXPECT_FALSE(mutex.IsLocked());
}

struct Counter {
  SemaphoreLock lock;
  Mutex mutex;
  long value = 0;
};

int IncrementUnderSemaphoreLock(void* data) {
  Counter* counter = static_cast<Counter*>(data);
  for (int i = 0; i < 20000; ++i) {
    counter->lock.Lock();
    ++counter->value;
    counter->lock.Unlock();
  }
  return 0;
}

TEST(SemaphoreLock, SerialisesThreads) {
  Counter counter;
  Thread threads[4];
  for (Thread& thread : threads)
    ASSERT_TRUE(thread.Run(&IncrementUnderSemaphoreLock, &counter));
  for (Thread& thread : threads)
    thread.WaitForExit(false);
  EXPECT_EQ(80000, counter.value);
}

TEST(Semaphore, SignalBeforeWaitIsNotLost) {
  Semaphore semaphore;
  semaphore.Signal();
  semaphore.Signal();
  semaphore.WaitForSignal();
  semaphore.WaitForSignal();
  SUCCEED();
}

}  // namespace
