#pragma once

#include <atomic>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/AsyncOperation.h"

// An operation the preload manager runs: first on the loading thread, then, when it asks for it, on the
// main thread during a frame. Done and progress are published to the main thread: progress is stored before
// done, so whoever sees done sees the final progress.
class PreloadManagerOperation : public AsyncOperation {
 public:
  bool IsDone() override { return m_IsDone.load(std::memory_order_acquire); }
  float GetProgress() override { return m_Progress.load(std::memory_order_acquire); }
  int GetPriority() override { return m_Priority.load(std::memory_order_relaxed); }
  void SetPriority(int priority) override { m_Priority.store(priority, std::memory_order_relaxed); }

  // On the loading thread, holding the loading lock.
  virtual void RunOnLoadingThread() = 0;
  // On the main thread, once the loading-thread part is over, while the loading thread waits.
  virtual void IntegrateOnMainThread() = 0;
  virtual bool NeedsMainThreadIntegration() = 0;
  // A blocking operation makes the next frame wait until every queued operation is finished.
  virtual bool IsBlocking() { return false; }

 protected:
  PreloadManagerOperation() = default;
  void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_release); }
  void MarkDone() { m_IsDone.store(true, std::memory_order_seq_cst); }
  // Progress 1, then done.
  void Finish() {
    SetProgress(1.0f);
    MarkDone();
  }
  // For loading routines that advance the progress object by object.
  std::atomic<float>& ProgressCell() { return m_Progress; }

 private:
  std::atomic<int> m_Priority{0};
  std::atomic<bool> m_IsDone{false};
  std::atomic<float> m_Progress{0.0f};
};

// Runs every asynchronous load of the player on one loading thread ("OrvexPreload"), highest priority first
// (the first queued among equals), and hands operations back to the main thread to finish and to deliver
// their completion callbacks, in completion order. Lock order: the loading lock before the queue lock.
class PreloadManager {
 public:
  PreloadManager() = default;
  // Stops the loading thread.
  ~PreloadManager();
  PreloadManager(const PreloadManager&) = delete;
  PreloadManager& operator=(const PreloadManager&) = delete;

  // Queues the operation, taking a reference of the manager's own. Any thread.
  void AddOperation(PreloadManagerOperation* operation);
  // The per-frame step: waits for every operation when one of them blocks, else one main-thread step.
  void Update();
  // Starts the loading thread when work waits, integrates thread-loaded objects within the frame budget,
  // finishes the operation awaiting the main thread (when its activation is allowed or force is set) and
  // delivers completed operations.
  void StepMainThread(bool force);
  // Steps the main thread until nothing is queued, current or awaiting integration. An operation waiting for
  // its activation is activated: the wait could not end otherwise (a blocking load queued behind a level
  // that waits to be shown would hang the frame).
  void WaitForAllOperations();
  bool IsBusy();
  // Keeps the loading thread out of its next operation (while files of bundles go away); main thread.
  void LockLoading() ORVEX_ACQUIRE(m_LoadingMutex);
  void UnlockLoading() ORVEX_RELEASE(m_LoadingMutex);
  // Ends the loading thread: the current operation finishes (integrated even without activation), the
  // queued ones are released with their callbacks cleared (their cleanups run). A later step that finds work
  // starts a new thread.
  void Stop();

 private:
  static int ThreadEntry(void* manager);
  void ThreadLoop();
  // Takes the operation to run next out of the queue (under the queue lock); null when empty.
  PreloadManagerOperation* TakeNextOperation() ORVEX_REQUIRES(m_QueueMutex);
  void DeliverCompletedOperations();

  Thread m_Thread;
  std::atomic<bool> m_Quit{false};
  Semaphore m_WorkSemaphore;
  Semaphore m_IntegrationSemaphore;
  Mutex m_QueueMutex;
  Mutex m_LoadingMutex;
  std::vector<PreloadManagerOperation*> m_Queue ORVEX_GUARDED_BY(m_QueueMutex);
  std::vector<PreloadManagerOperation*> m_Completed ORVEX_GUARDED_BY(m_QueueMutex);
  PreloadManagerOperation* m_Current ORVEX_GUARDED_BY(m_QueueMutex) = nullptr;
  // Published by the loading thread, taken by the main thread.
  std::atomic<PreloadManagerOperation*> m_AwaitingIntegration{nullptr};
  // Handed from the main thread to the loading thread when it starts.
  std::atomic<void*> m_ScriptDomain{nullptr};
};

// What the loading thread does when it starts and ends, installed by the layer that owns the script
// runtime: objects read on the thread may make their managed parts, so the thread is attached to the
// domain the main thread was in when the thread was started.
struct LoadingThreadHooks {
  void* (*captureDomain)() = nullptr;  // on the main thread, just before the thread starts
  void (*attach)(void* domain) = nullptr;
  void (*detach)() = nullptr;
};
void SetLoadingThreadHooks(const LoadingThreadHooks& hooks);

// The process-wide manager, made on first use (main thread).
PreloadManager& GetPreloadManager();
// At player clean-up: stops and destroys the manager if there is one.
void ReleasePreloadManager();
// On the quit path: stops the manager if there is one.
void StopPreloadManager();
