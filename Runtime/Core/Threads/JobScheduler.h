#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/ThreadAnnotations.h"

class Thread;

// A job: a function and its user data; the function's result is stored through the result slot when
// one is given.
using JobFunc = int (*)(void* userData);
using JobGroupID = int;

struct JobInfo {
  JobFunc function = nullptr;
  void* userData = nullptr;
  int* result = nullptr;
};

// Runs small independent jobs on a pool of worker threads. Work goes in groups: BeginGroup reserves a
// group for a known number of jobs, SubmitJob adds them, WaitForGroup runs what is still queued on the
// calling thread and then blocks until the workers have finished the rest. Each group is filled and
// waited for by one thread at a time; different groups may be used from different threads at once.
class JobScheduler {
 public:
  static constexpr int kMaxWorkerCount = 128;
  static constexpr int kDefaultGroupCount = 16;
  // The process-wide scheduler leaves one processor to the main thread.
  static int WorkerCountForProcessorCount(int processorCount);

  // firstProcessor -1 lets every worker run anywhere; otherwise worker i asks for firstProcessor + i.
  JobScheduler(int workerCount, int groupCount, int firstProcessor);
  // Stops and joins the workers. Groups must have been waited for.
  ~JobScheduler();
  JobScheduler(const JobScheduler&) = delete;
  JobScheduler& operator=(const JobScheduler&) = delete;

  // Reserves a group for at most maxJobs jobs; -1 (reported) when every group is in use or the group's job
  // array cannot be allocated.
  JobGroupID BeginGroup(int maxJobs);
  // Queues a job and wakes a worker. Without workers the job runs at once on the calling thread.
  // Refused (reported, false) for a bad group ID, a group that is not reserved, or a full group.
  bool SubmitJob(JobGroupID group, JobFunc function, void* userData, int* result);
  // Runs the group's unclaimed jobs here, waits for the rest, and frees the group. Every result slot
  // of the group has been written when this returns.
  void WaitForGroup(JobGroupID group);

  int GetWorkerCount() const { return m_WorkerCount; }
  int GetGroupCount() const { return m_GroupCount; }
  const Thread& GetWorker(int index) const;

 private:
  struct JobGroup;

  static int WorkerLoop(void* scheduler);
  // The group reserved, or kNoFreeGroup, or kJobsNotAllocated (the group stays free).
  JobGroupID FindFreeGroup(int maxJobs, bool relaxed);
  void SleepUntilWoken();
  bool TakeNextJob(int& currentGroup, JobInfo& job);
  bool ClaimJobFromAnyGroup(int& currentGroup, JobInfo& job) ORVEX_REQUIRES(m_Lock);
  void WakeWorkers(int count);
  bool IsValidGroupID(JobGroupID group) const { return group >= 0 && group < m_GroupCount; }

  std::unique_ptr<JobGroup[]> m_Groups;
  int m_GroupCount;
  int m_WorkerCount;
  std::unique_ptr<Thread[]> m_Workers;
  // Read by every worker at the top of its loop; raised once by the destructor before it wakes them.
  std::atomic<bool> m_Quit{false};
  // Guards group reservation and the attached-worker counts; never held while a job runs.
  SemaphoreLock m_Lock;
  Semaphore m_WakeSemaphore;
  // Workers waiting, or about to wait, on the wake semaphore. Submitters post only for counted sleepers,
  // so a post is never lost and never wakes more workers than asked for.
  std::atomic<int> m_SleepingWorkers{0};
  // Where workers look first. Only a hint: relaxed, since a stale value just costs a scan.
  std::atomic<int> m_LastGroup{0};
};

// The process-wide scheduler: null before CreateJobScheduler and after DestroyJobScheduler.
JobScheduler* GetJobScheduler();
// Creates it with one worker per processor but one (at most 128) and 16 groups. Does nothing when it
// already exists.
void CreateJobScheduler();
void DestroyJobScheduler();
