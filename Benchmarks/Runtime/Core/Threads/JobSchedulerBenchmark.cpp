// Scheduler overhead: the cost of reserving a group, submitting empty jobs and waiting for them,
// reported per job.
#include <benchmark/benchmark.h>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Platform/SystemInfo.h"

namespace {

int EmptyJob(void*) {
  return 0;
}

void RunEmptyGroups(benchmark::State& state, int workers) {
  JobScheduler scheduler(workers, JobScheduler::kDefaultGroupCount, -1);
  const int jobs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const JobGroupID group = scheduler.BeginGroup(jobs);
    for (int i = 0; i < jobs; ++i)
      scheduler.SubmitJob(group, &EmptyJob, nullptr, nullptr);
    scheduler.WaitForGroup(group);
  }
  state.SetItemsProcessed(state.iterations() * jobs);
  state.counters["ns_per_job"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * jobs,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The process-wide configuration: one worker per processor but one.
void BM_EmptyJobs(benchmark::State& state) {
  RunEmptyGroups(state, JobScheduler::WorkerCountForProcessorCount(SystemInfo::GetProcessorCount()));
}

// No workers: jobs run at submit; the floor the threaded figures compare against.
void BM_EmptyJobsWithoutWorkers(benchmark::State& state) {
  RunEmptyGroups(state, 0);
}

BENCHMARK(BM_EmptyJobs)->Arg(1)->Arg(16)->Arg(256)->UseRealTime();
BENCHMARK(BM_EmptyJobsWithoutWorkers)->Arg(1)->Arg(16)->Arg(256)->UseRealTime();

}  // namespace
