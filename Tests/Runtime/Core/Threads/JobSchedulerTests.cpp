#include "Runtime/Core/Threads/JobScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Platform/SystemInfo.h"
#include "Tests/Runtime/Core/Threads/TestThread.h"
#include "Tests/Support/LogCapture.h"

namespace {

// One per job: how often it ran and on which thread, so a job run twice or never shows up.
struct JobSlot {
  std::atomic<int> runs{0};
  int input = 0;
  int result = -1;
  Thread::ThreadID ranOn{};
};

int RecordRun(void* data) {
  JobSlot& slot = *static_cast<JobSlot*>(data);
  slot.ranOn = Thread::GetCurrentThreadID();
  slot.runs.fetch_add(1);
  return slot.input * 3;
}

int CountRun(void* data) {
  static_cast<std::atomic<int>*>(data)->fetch_add(1);
  return 0;
}

// Submits one RecordRun job per slot into a fresh group and waits for it.
void RunAll(JobScheduler& scheduler, std::vector<JobSlot>& slots) {
  const JobGroupID group = scheduler.BeginGroup(static_cast<int>(slots.size()));
  ASSERT_NE(-1, group);
  for (JobSlot& slot : slots)
    ASSERT_TRUE(scheduler.SubmitJob(group, &RecordRun, &slot, &slot.result));
  scheduler.WaitForGroup(group);
}

void ExpectEachRanOnceWithResult(const std::vector<JobSlot>& slots) {
  for (size_t i = 0; i < slots.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(1, slots[i].runs.load());
    EXPECT_EQ(slots[i].input * 3, slots[i].result);
  }
}

std::vector<JobSlot> MakeSlots(int count) {
  std::vector<JobSlot> slots(count);
  for (int i = 0; i < count; ++i)
    slots[i].input = i;
  return slots;
}

TEST(JobScheduler, WorkerCountLeavesOneProcessorAndCapsAt128) {
  struct Case {
    int processors, workers;
  };
  const Case cases[] = {{1, 0}, {0, 0}, {2, 1}, {8, 7}, {129, 128}, {200, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.processors);
    EXPECT_EQ(c.workers, JobScheduler::WorkerCountForProcessorCount(c.processors));
  }
}

TEST(JobScheduler, WorkersAreNamedAndRunning) {
  JobScheduler scheduler(3, 16, -1);
  ASSERT_EQ(3, scheduler.GetWorkerCount());
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ("OrvexWorker", scheduler.GetWorker(i).GetName());
    EXPECT_TRUE(scheduler.GetWorker(i).IsRunning());
  }
}

TEST(JobScheduler, WithoutWorkersJobsRunAtSubmitOnTheCallingThread) {
  LogCapture log;
  JobScheduler scheduler(0, 16, -1);
  std::vector<JobSlot> slots = MakeSlots(5);
  const JobGroupID group = scheduler.BeginGroup(5);
  ASSERT_NE(-1, group);
  for (JobSlot& slot : slots) {
    ASSERT_TRUE(scheduler.SubmitJob(group, &RecordRun, &slot, &slot.result));
    EXPECT_EQ(1, slot.runs.load());  // already ran
    EXPECT_TRUE(pthread_equal(slot.ranOn, Thread::GetCurrentThreadID()));
  }
  scheduler.WaitForGroup(group);
  ExpectEachRanOnceWithResult(slots);
  // The group ID is not looked at without workers.
  JobSlot stray;
  EXPECT_TRUE(scheduler.SubmitJob(-7, &RecordRun, &stray, nullptr));
  EXPECT_EQ(1, stray.runs.load());
  EXPECT_TRUE(log.Empty());
}

TEST(JobScheduler, EveryJobRunsExactlyOnceAndResultsAreVisibleAfterWait) {
  JobScheduler scheduler(4, 16, -1);
  for (int count : {1, 16, 1000}) {
    SCOPED_TRACE(count);
    std::vector<JobSlot> slots = MakeSlots(count);
    RunAll(scheduler, slots);
    ExpectEachRanOnceWithResult(slots);
  }
}

TEST(JobScheduler, WorkersTakeJobsBeforeTheWait) {
  JobScheduler scheduler(2, 16, -1);
  std::atomic<int> runs{0};
  const JobGroupID group = scheduler.BeginGroup(64);
  for (int i = 0; i < 64; ++i)
    ASSERT_TRUE(scheduler.SubmitJob(group, &CountRun, &runs, nullptr));
  // Nobody waits yet: only the workers can finish these.
  const double deadline = GetTimeSinceStartup() + 30.0;
  while (runs.load() < 64 && GetTimeSinceStartup() < deadline)
    Thread::Sleep(0.001);
  ASSERT_EQ(64, runs.load());
  // Everything finished: the wait must not block, and the group is free again afterwards.
  scheduler.WaitForGroup(group);
  std::vector<JobGroupID> groups(16);
  for (JobGroupID& g : groups)
    g = scheduler.BeginGroup(1);
  EXPECT_EQ(std::count(groups.begin(), groups.end(), -1), 0);
  for (JobGroupID g : groups)
    scheduler.WaitForGroup(g);
}

// The job array of a group for INT_MAX jobs (48 GiB) is more than the system gives.
TEST(JobScheduler, AGroupWhoseJobsCannotBeAllocatedIsRefusedAndStaysFree) {
  LogCapture log;
  JobScheduler scheduler(2, 1, -1);
  EXPECT_EQ(-1, scheduler.BeginGroup(INT_MAX));
  // The memory manager reports it, unless it routes everything to the system (sanitizer builds).
  if (GetMemoryManager().IsActive()) {
    EXPECT_TRUE(log.Contains("Could not allocate memory"));
  }
  EXPECT_FALSE(log.Contains("too many job groups"));
  JobSlot stray;
  EXPECT_FALSE(scheduler.SubmitJob(0, &RecordRun, &stray, nullptr));
  EXPECT_EQ(0, stray.runs.load());
  // The only group is still free and takes jobs.
  std::vector<JobSlot> slots = MakeSlots(300);
  RunAll(scheduler, slots);
  ExpectEachRanOnceWithResult(slots);
}

// Spins for about the given number of loop steps; a sleep would be far too coarse.
void Spin(int steps) {
  volatile int step = 0;
  while (step < steps)
    step = step + 1;
}

// WaitForGroup runs unclaimed jobs itself, so a worker that misses its wake-up goes unseen in every test
// that waits. Here nobody waits until a worker has run the job: each job is submitted at a slightly
// different moment of the worker going to sleep, so one published between the worker's last look for work
// and its sleep is among them, and must still be run.
TEST(JobScheduler, AWorkerGoingToSleepIsWokenForAJobSubmittedMeanwhile) {
  JobScheduler scheduler(1, 16, -1);
  std::atomic<int> runs{0};
  constexpr int kRounds = 4000;
  for (int round = 0; round < kRounds; ++round) {
    const JobGroupID group = scheduler.BeginGroup(1);
    ASSERT_NE(-1, group);
    Spin(round % 200);
    ASSERT_TRUE(scheduler.SubmitJob(group, &CountRun, &runs, nullptr));
    const double deadline = GetTimeSinceStartup() + 10.0;
    while (runs.load() <= round && GetTimeSinceStartup() < deadline) {
    }
    ASSERT_EQ(round + 1, runs.load()) << "the worker slept through the job of round " << round;
    scheduler.WaitForGroup(group);
  }
}

TEST(JobScheduler, GroupsAreReusedWithDifferentSizes) {
  JobScheduler scheduler(2, 2, -1);
  for (int count : {10, 600, 3, 257, 0}) {
    SCOPED_TRACE(count);
    std::vector<JobSlot> slots = MakeSlots(count);
    RunAll(scheduler, slots);
    ExpectEachRanOnceWithResult(slots);
  }
}

TEST(JobScheduler, SeventeenthGroupIsRefusedUntilOneIsWaitedFor) {
  for (int workers : {0, 2}) {
    SCOPED_TRACE(workers);
    JobScheduler scheduler(workers, 16, -1);
    std::vector<JobGroupID> groups(16);
    for (JobGroupID& g : groups)
      g = scheduler.BeginGroup(4);
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(i, groups[i]);
    LogCapture log;
    EXPECT_EQ(-1, scheduler.BeginGroup(4));
    EXPECT_TRUE(log.Contains("JobScheduler: too many job groups"));
    scheduler.WaitForGroup(groups[5]);
    EXPECT_EQ(5, scheduler.BeginGroup(4));
    for (JobGroupID g : groups)
      scheduler.WaitForGroup(g);
  }
}

TEST(JobScheduler, RefusedRequestsReportAndRunNothing) {
  JobScheduler scheduler(2, 16, -1);
  std::atomic<int> runs{0};
  struct Case {
    const char* name;
    std::function<void(JobGroupID open)> act;
    const char* message;
  };
  const Case cases[] = {
      {"submit -1", [&](JobGroupID) { EXPECT_FALSE(scheduler.SubmitJob(-1, &CountRun, &runs, nullptr)); },
       "Invalid job group ID"},
      {"submit 16", [&](JobGroupID) { EXPECT_FALSE(scheduler.SubmitJob(16, &CountRun, &runs, nullptr)); },
       "Invalid job group ID"},
      {"wait -1", [&](JobGroupID) { scheduler.WaitForGroup(-1); }, "Invalid job group ID"},
      {"wait 16", [&](JobGroupID) { scheduler.WaitForGroup(16); }, "Invalid job group ID"},
      {"submit to a free group",
       [&](JobGroupID open) { EXPECT_FALSE(scheduler.SubmitJob(open + 1, &CountRun, &runs, nullptr)); },
       "JobScheduler: job group is not in use"},
      {"wait on a free group", [&](JobGroupID open) { scheduler.WaitForGroup(open + 1); },
       "JobScheduler: job group is not in use"},
      {"negative job count", [&](JobGroupID) { EXPECT_EQ(-1, scheduler.BeginGroup(-3)); },
       "JobScheduler: invalid job count -3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JobGroupID open = scheduler.BeginGroup(1);
    LogCapture log;
    c.act(open);
    EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    scheduler.WaitForGroup(open);
  }
  EXPECT_EQ(0, runs.load());
}

TEST(JobScheduler, SubmitBeyondTheAnnouncedCountIsRefused) {
  JobScheduler scheduler(2, 16, -1);
  std::vector<JobSlot> slots = MakeSlots(3);
  const JobGroupID group = scheduler.BeginGroup(2);
  EXPECT_TRUE(scheduler.SubmitJob(group, &RecordRun, &slots[0], &slots[0].result));
  EXPECT_TRUE(scheduler.SubmitJob(group, &RecordRun, &slots[1], &slots[1].result));
  {
    LogCapture log;
    EXPECT_FALSE(scheduler.SubmitJob(group, &RecordRun, &slots[2], &slots[2].result));
    EXPECT_TRUE(log.Contains("JobScheduler: job group 0 holds only 2 jobs")) << log.Text();
  }
  scheduler.WaitForGroup(group);
  slots.pop_back();
  ExpectEachRanOnceWithResult(slots);
}

TEST(JobScheduler, WaitingTwiceReportsInsteadOfBlocking) {
  JobScheduler scheduler(1, 16, -1);
  std::atomic<int> runs{0};
  const JobGroupID group = scheduler.BeginGroup(1);
  scheduler.SubmitJob(group, &CountRun, &runs, nullptr);
  scheduler.WaitForGroup(group);
  LogCapture log;
  scheduler.WaitForGroup(group);
  EXPECT_TRUE(log.Contains("JobScheduler: job group is not in use"));
  EXPECT_EQ(group, scheduler.BeginGroup(1));  // still usable
  scheduler.WaitForGroup(group);
}

// A job that fans out into a group of its own: the nested wait must run the inner jobs itself when
// every worker is busy with outer jobs.
struct NestedWork {
  JobScheduler* scheduler;
  std::atomic<int> innerRuns{0};
};

int InnerJob(void* data) {
  static_cast<NestedWork*>(data)->innerRuns.fetch_add(1);
  return 0;
}

int OuterJob(void* data) {
  NestedWork& work = *static_cast<NestedWork*>(data);
  const JobGroupID group = work.scheduler->BeginGroup(8);
  for (int i = 0; i < 8; ++i)
    work.scheduler->SubmitJob(group, &InnerJob, &work, nullptr);
  work.scheduler->WaitForGroup(group);
  return 0;
}

TEST(JobScheduler, JobsMayWaitForGroupsOfTheirOwn) {
  JobScheduler scheduler(1, 16, -1);
  NestedWork work{&scheduler};
  const JobGroupID group = scheduler.BeginGroup(6);
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(scheduler.SubmitJob(group, &OuterJob, &work, nullptr));
  scheduler.WaitForGroup(group);
  EXPECT_EQ(48, work.innerRuns.load());
}

TEST(JobScheduler, SeveralThreadsUseGroupsAtOnce) {
  JobScheduler scheduler(3, 16, -1);
  constexpr int kThreads = 4;
  constexpr int kRounds = 40;
  std::atomic<int> failures{0};
  {
    std::vector<std::unique_ptr<TestThread>> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
      threads.push_back(std::make_unique<TestThread>([&scheduler, &failures, t] {
        for (int round = 0; round < kRounds; ++round) {
          std::vector<JobSlot> slots = MakeSlots(1 + (round * 7 + t) % 50);
          const JobGroupID group = scheduler.BeginGroup(static_cast<int>(slots.size()));
          for (JobSlot& slot : slots)
            scheduler.SubmitJob(group, &RecordRun, &slot, &slot.result);
          scheduler.WaitForGroup(group);
          for (const JobSlot& slot : slots)
            if (slot.runs.load() != 1 || slot.result != slot.input * 3) failures.fetch_add(1);
        }
      }));
    }
  }
  EXPECT_EQ(0, failures.load());
}

TEST(JobScheduler, ProcessWideSchedulerFollowsTheProcessorCount) {
  ASSERT_EQ(nullptr, GetJobScheduler());
  CreateJobScheduler();
  JobScheduler* scheduler = GetJobScheduler();
  ASSERT_NE(nullptr, scheduler);
  EXPECT_EQ(JobScheduler::WorkerCountForProcessorCount(SystemInfo::GetProcessorCount()),
            scheduler->GetWorkerCount());
  EXPECT_EQ(16, scheduler->GetGroupCount());
  CreateJobScheduler();  // a second start keeps the running scheduler
  EXPECT_EQ(scheduler, GetJobScheduler());
  std::vector<JobSlot> slots = MakeSlots(32);
  RunAll(*scheduler, slots);
  ExpectEachRanOnceWithResult(slots);
  DestroyJobScheduler();
  EXPECT_EQ(nullptr, GetJobScheduler());
}

}  // namespace
