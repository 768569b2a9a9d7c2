#include "Runtime/Core/Threads/JobScheduler.h"

#include <algorithm>
#include <cstddef>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Platform/SystemInfo.h"

namespace {

constexpr const char* kWorkerName = "OrvexWorker";
constexpr const char* kInvalidGroupMessage = "Invalid job group ID";
constexpr const char* kGroupNotInUseMessage = "JobScheduler: job group is not in use";
// Job arrays grow in whole blocks and are kept between uses, so steady-state frames never allocate.
constexpr size_t kJobArrayGranularity = 256;
// What FindFreeGroup answers instead of a group.
constexpr JobGroupID kNoFreeGroup = -1;
constexpr JobGroupID kJobsNotAllocated = -2;

std::atomic<JobScheduler*> g_JobScheduler{nullptr};

}  // namespace

// Reference count: -1 free, 1 once begun, +1 per submitted job still unfinished; WaitForGroup drops the
// BeginGroup reference and then, once everything finished, takes it from 0 back to -1.
struct JobScheduler::JobGroup {
  std::atomic<int> referenceCount{-1};
  int attachedWorkers = 0;  // under the scheduler lock
  std::atomic<int> nextJob{0};
  std::atomic<int> jobCount{0};
  JobInfo* jobs = nullptr;
  int jobsSize = 0;  // the maxJobs given to BeginGroup: submits beyond it are refused
  size_t jobsCapacity = 0;
  Semaphore done;  // posted by the job that brings the reference count to 0

  ~JobGroup() {
    if (jobs != nullptr) ORVEX_FREE(kMemDynamicArray, jobs);
  }

  // False (the memory manager reports) when the job array cannot be had; the group then holds no jobs.
  bool ReserveJobs(int maxJobs) {
    const size_t needed = static_cast<size_t>(maxJobs);
    if (needed > jobsCapacity) {
      // Old entries are never needed again, so there is nothing to copy.
      if (jobs != nullptr) ORVEX_FREE(kMemDynamicArray, jobs);
      jobsCapacity = 0;
      jobsSize = 0;
      const size_t capacity =
          (needed + kJobArrayGranularity - 1) / kJobArrayGranularity * kJobArrayGranularity;
      jobs = static_cast<JobInfo*>(ORVEX_MALLOC(kMemDynamicArray, capacity * sizeof(JobInfo)));
      if (jobs == nullptr) return false;
      jobsCapacity = capacity;
    }
    jobsSize = maxJobs;
    return true;
  }

  bool HasWork() const { return nextJob.load() < jobCount.load(); }

  // Lock-free: the compare-and-swap hands every published job to exactly one claimant.
  bool Claim(JobInfo& job) {
    int next = nextJob.load();
    while (next < jobCount.load()) {
      if (nextJob.compare_exchange_weak(next, next + 1)) {
        job = jobs[next];
        return true;
      }
    }
    return false;
  }

  void Run(const JobInfo& job) {
    const int result = job.function(job.userData);
    if (job.result != nullptr) *job.result = result;
    // The decrement releases the result store above; the waiter acquires it through the same count or
    // through the done semaphore.
    if (referenceCount.fetch_sub(1) - 1 == 0) done.Signal();
  }
};

int JobScheduler::WorkerCountForProcessorCount(int processorCount) {
  return std::clamp(processorCount - 1, 0, kMaxWorkerCount);
}

JobScheduler::JobScheduler(int workerCount, int groupCount, int firstProcessor)
    : m_Groups(new JobGroup[std::max(groupCount, 0)]),
      m_GroupCount(std::max(groupCount, 0)),
      m_WorkerCount(std::max(workerCount, 0)) {
  if (m_WorkerCount < 1) return;
  m_Workers.reset(new Thread[m_WorkerCount]);
  for (int i = 0; i < m_WorkerCount; ++i) {
    m_Workers[i].SetName(kWorkerName);
    m_Workers[i].Run(&JobScheduler::WorkerLoop, this, 0, firstProcessor < 0 ? -1 : firstProcessor + i);
  }
}

JobScheduler::~JobScheduler() {
  if (m_WorkerCount < 1) return;
  m_Quit.store(true);
  // One post per worker: each one either is waiting already or will wait once more at most before it
  // sees the flag, so every worker gets past its wait.
  for (int i = 0; i < m_WorkerCount; ++i)
    m_WakeSemaphore.Signal();
  for (int i = 0; i < m_WorkerCount; ++i)
    m_Workers[i].WaitForExit(true);
}

const Thread& JobScheduler::GetWorker(int index) const {
  ORVEX_ASSERT(index >= 0 && index < m_WorkerCount);
  return m_Workers[index];
}

JobGroupID JobScheduler::BeginGroup(int maxJobs) {
  if (maxJobs < 0) {
    ErrorString(FormatString("JobScheduler: invalid job count %d", maxJobs));
    return -1;
  }
  JobGroupID group = FindFreeGroup(maxJobs, false);
  if (group == kNoFreeGroup) group = FindFreeGroup(maxJobs, true);
  if (group == kNoFreeGroup) ErrorString("JobScheduler: too many job groups");
  return group >= 0 ? group : -1;
}

JobGroupID JobScheduler::FindFreeGroup(int maxJobs, bool relaxed) {
  m_Lock.Lock();
  JobGroupID found = kNoFreeGroup;
  for (int i = 0; i < m_GroupCount && found == kNoFreeGroup; ++i) {
    const JobGroup& group = m_Groups[i];
    if (group.referenceCount.load() == -1 && (relaxed || group.attachedWorkers == 0)) found = i;
  }
  if (found == kNoFreeGroup) {
    m_Lock.Unlock();
    return kNoFreeGroup;
  }
  JobGroup& group = m_Groups[found];
  group.referenceCount.store(1);
  // A worker still attached may be reading the old counters without the lock: let it detach first.
  // It does so as soon as it finds the group empty, which it already is.
  while (group.attachedWorkers != 0) {
    m_Lock.Unlock();
    Thread::Sleep(0);
    m_Lock.Lock();
  }
  group.nextJob.store(0);
  group.jobCount.store(0);
  if (!group.ReserveJobs(maxJobs)) {
    // Left unreserved: a later submit into it is refused rather than written through a missing array.
    group.referenceCount.store(-1);
    found = kJobsNotAllocated;
  }
  m_Lock.Unlock();
  return found;
}

bool JobScheduler::SubmitJob(JobGroupID groupID, JobFunc function, void* userData, int* result) {
  if (m_WorkerCount < 1) {
    const int value = function(userData);
    if (result != nullptr) *result = value;
    return true;
  }
  if (!IsValidGroupID(groupID)) {
    ErrorString(kInvalidGroupMessage);
    return false;
  }
  JobGroup& group = m_Groups[groupID];
  if (group.referenceCount.load() < 1) {
    ErrorString(kGroupNotInUseMessage);
    return false;
  }
  // Only this thread fills the group, so the slot taken here stays ours until the count publishes it.
  const int index = group.jobCount.load();
  if (index >= group.jobsSize) {
    ErrorString(FormatString("JobScheduler: job group %d holds only %d jobs", groupID, group.jobsSize));
    return false;
  }
  group.referenceCount.fetch_add(1);
  group.jobs[index] = JobInfo{function, userData, result};
  group.jobCount.fetch_add(1);
  WakeWorkers(index + 1 - group.nextJob.load());
  return true;
}

void JobScheduler::WakeWorkers(int count) {
  for (; count > 0 && m_SleepingWorkers.load() >= 1; --count) {
    // Another submitter may have taken the last sleeper between the check and here.
    if (m_SleepingWorkers.fetch_sub(1) - 1 < 0) {
      m_SleepingWorkers.fetch_add(1);
      return;
    }
    m_WakeSemaphore.Signal();
  }
}

void JobScheduler::WaitForGroup(JobGroupID groupID) {
  if (!IsValidGroupID(groupID)) {
    ErrorString(kInvalidGroupMessage);
    return;
  }
  JobGroup& group = m_Groups[groupID];
  // A group that was never begun or was already waited for has no reference to drop; going on would
  // wait for a post that never comes.
  if (group.referenceCount.load() < 1) {
    ErrorString(kGroupNotInUseMessage);
    return;
  }
  if (group.referenceCount.fetch_sub(1) - 1 != 0) {
    m_LastGroup.store(groupID, std::memory_order_relaxed);
    JobInfo job;
    while (group.Claim(job))
      group.Run(job);
    // Whatever is left is running on workers; the last of them posts.
    group.done.WaitForSignal();
  }
  group.referenceCount.fetch_sub(1);
}

int JobScheduler::WorkerLoop(void* data) {
  JobScheduler& scheduler = *static_cast<JobScheduler*>(data);
  int currentGroup = -1;
  JobInfo job;
  while (!scheduler.m_Quit.load()) {
    if (scheduler.TakeNextJob(currentGroup, job)) {
      scheduler.m_Groups[currentGroup].Run(job);
    } else {
      scheduler.SleepUntilWoken();
    }
  }
  return 0;
}

// Woken by a submit that counts this sleeper, or by the destructor. A job published between the failed
// scan and the count going up saw no sleeper, so look once more and, if there is work, answer our own
// count: the wait then returns at once instead of leaving the job for WaitForGroup.
void JobScheduler::SleepUntilWoken() {
  m_SleepingWorkers.fetch_add(1);
  for (int i = 0; i < m_GroupCount; ++i) {
    if (m_Groups[i].HasWork()) {
      WakeWorkers(1);
      break;
    }
  }
  m_WakeSemaphore.WaitForSignal();
}

bool JobScheduler::TakeNextJob(int& currentGroup, JobInfo& job) {
  if (currentGroup != -1 && currentGroup == m_LastGroup.load(std::memory_order_relaxed) &&
      m_Groups[currentGroup].Claim(job))
    return true;
  m_Lock.Lock();
  const bool found = ClaimJobFromAnyGroup(currentGroup, job);
  m_Lock.Unlock();
  return found;
}

// Under the scheduler lock: leaves the current group and scans every group once, starting at the last
// group, for one with work.
bool JobScheduler::ClaimJobFromAnyGroup(int& currentGroup, JobInfo& job) {
  if (currentGroup != -1) --m_Groups[currentGroup].attachedWorkers;
  currentGroup = -1;
  const int start = m_LastGroup.load(std::memory_order_relaxed);
  for (int i = 0; i < m_GroupCount; ++i) {
    const int candidate = (start + i) % m_GroupCount;
    JobGroup& group = m_Groups[candidate];
    if (!group.Claim(job)) continue;
    ++group.attachedWorkers;
    m_LastGroup.store(candidate, std::memory_order_relaxed);
    currentGroup = candidate;
    return true;
  }
  return false;
}

JobScheduler* GetJobScheduler() {
  return g_JobScheduler.load(std::memory_order_acquire);
}

void CreateJobScheduler() {
  if (GetJobScheduler() != nullptr) return;
  const int workers = JobScheduler::WorkerCountForProcessorCount(SystemInfo::GetProcessorCount());
  g_JobScheduler.store(new JobScheduler(workers, JobScheduler::kDefaultGroupCount, -1),
                       std::memory_order_release);
}

void DestroyJobScheduler() {
  delete g_JobScheduler.exchange(nullptr, std::memory_order_acq_rel);
}
