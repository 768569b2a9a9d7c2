#include "Runtime/Preload/PreloadManager.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Persistence/PersistentManager.h"

namespace {

constexpr size_t kLoadingThreadStackSize = 524288;
constexpr int kLoadingThreadProcessor = 1;
constexpr double kLockLoadingPollSeconds = 0.004;
constexpr double kWaitForOperationsPollSeconds = 0.02;
constexpr double kStopPollSeconds = 0.01;
constexpr int kLoadingThreadTempBlockSize = 256 * 1024;

LoadingThreadHooks g_LoadingThreadHooks;

// Seconds of integration per frame: the slower the loading thread is meant to be, the less the frame gives.
float IntegrationBudget(int threadPriority) {
  switch (threadPriority) {
    case Thread::kLowPriority:
      return 0.002f;
    case Thread::kBelowNormalPriority:
      return 0.004f;
    case Thread::kNormalPriority:
      return 0.010f;
    case Thread::kHighPriority:
      return 0.050f;
    default:
      return 0.004f;
  }
}

std::atomic<PreloadManager*>& Instance() {
  static std::atomic<PreloadManager*> manager{nullptr};
  return manager;
}

Mutex& InstanceCreationMutex() {
  static Mutex mutex;
  return mutex;
}

}  // namespace

PreloadManager::~PreloadManager() {
  Stop();
}

void PreloadManager::AddOperation(PreloadManagerOperation* operation) {
  Mutex::AutoLock lock(m_QueueMutex);
  operation->Retain();
  m_Queue.push_back(operation);
  m_WorkSemaphore.Signal();
}

int PreloadManager::ThreadEntry(void* manager) {
  static_cast<PreloadManager*>(manager)->ThreadLoop();
  return 0;
}

PreloadManagerOperation* PreloadManager::TakeNextOperation() {
  if (m_Queue.empty()) return nullptr;
  // The first of the highest priority: a later one wins only with a strictly larger priority.
  auto chosen = m_Queue.begin();
  for (auto it = m_Queue.begin() + 1; it != m_Queue.end(); ++it)
    if ((*it)->GetPriority() > (*chosen)->GetPriority()) chosen = it;
  PreloadManagerOperation* operation = *chosen;
  m_Queue.erase(chosen);
  return operation;
}

void PreloadManager::ThreadLoop() {
  GetMemoryManager().SetTempBlockSizeForThread(kLoadingThreadTempBlockSize);
  if (g_LoadingThreadHooks.attach != nullptr)
    g_LoadingThreadHooks.attach(m_ScriptDomain.exchange(nullptr, std::memory_order_acq_rel));
  while (!m_Quit.load(std::memory_order_acquire)) {
    PreloadManagerOperation* operation;
    {
      Mutex::AutoLock lock(m_QueueMutex);
      operation = TakeNextOperation();
      m_Current = operation;
    }
    if (operation == nullptr) {
      // Surplus posts only make the loop look at the queue once more.
      m_WorkSemaphore.WaitForSignal();
      continue;
    }
    m_LoadingMutex.Lock();
    operation->RunOnLoadingThread();
    if (operation->NeedsMainThreadIntegration()) {
      m_AwaitingIntegration.store(operation, std::memory_order_seq_cst);
      m_LoadingMutex.Unlock();
      m_IntegrationSemaphore.WaitForSignal();
      m_LoadingMutex.Lock();
    }
    {
      Mutex::AutoLock lock(m_QueueMutex);
      m_Completed.push_back(operation);
      m_Current = nullptr;
    }
    m_LoadingMutex.Unlock();
  }
  if (g_LoadingThreadHooks.detach != nullptr) g_LoadingThreadHooks.detach();
}

void PreloadManager::StepMainThread(bool force) {
  bool startThread;
  {
    Mutex::AutoLock lock(m_QueueMutex);
    startThread = !m_Thread.IsRunning() && !m_Queue.empty();
  }
  if (startThread) {
    m_Quit.store(false, std::memory_order_release);
    m_Thread.WaitForExit(false);  // a thread stopped before is joined before it is started again
    m_Thread.SetName("OrvexPreload");
    if (g_LoadingThreadHooks.captureDomain != nullptr)
      m_ScriptDomain.store(g_LoadingThreadHooks.captureDomain(), std::memory_order_release);
    m_Thread.Run(&PreloadManager::ThreadEntry, this, kLoadingThreadStackSize, kLoadingThreadProcessor);
  }
  Texture2D::ProcessPendingUploads();
  if (PersistentManager* persistentManager = GetPersistentManager())
    persistentManager->IntegrateThreadedObjects(IntegrationBudget(m_Thread.GetPriority()));
  PreloadManagerOperation* awaiting = m_AwaitingIntegration.load(std::memory_order_seq_cst);
  if (awaiting != nullptr && (force || awaiting->GetAllowActivation())) {
    m_AwaitingIntegration.store(nullptr, std::memory_order_seq_cst);
    awaiting->IntegrateOnMainThread();
    m_IntegrationSemaphore.Signal();
  }
  DeliverCompletedOperations();
}

void PreloadManager::DeliverCompletedOperations() {
  std::vector<PreloadManagerOperation*> completed;
  {
    Mutex::AutoLock lock(m_QueueMutex);
    completed.swap(m_Completed);
  }
  for (PreloadManagerOperation* operation : completed) {
    operation->InvokeCompletionCallback();
    operation->Release();
  }
}

void PreloadManager::Update() {
  bool blocking = false;
  {
    Mutex::AutoLock lock(m_QueueMutex);
    blocking = m_Current != nullptr && m_Current->IsBlocking();
    for (PreloadManagerOperation* operation : m_Queue)
      blocking = blocking || operation->IsBlocking();
  }
  if (blocking)
    WaitForAllOperations();
  else
    StepMainThread(false);
}

bool PreloadManager::IsBusy() {
  if (m_LoadingMutex.TryLock()) {
    m_LoadingMutex.Unlock();
  } else {
    return true;
  }
  Mutex::AutoLock lock(m_QueueMutex);
  return m_Current != nullptr || !m_Queue.empty() ||
         m_AwaitingIntegration.load(std::memory_order_seq_cst) != nullptr;
}

void PreloadManager::WaitForAllOperations() {
  while (IsBusy()) {
    StepMainThread(true);
    PersistentManager* persistentManager = GetPersistentManager();
    if (persistentManager == nullptr || !persistentManager->HasQueuedObjects())
      Thread::Sleep(kWaitForOperationsPollSeconds);
  }
  StepMainThread(true);
}

void PreloadManager::LockLoading() {
  while (!m_LoadingMutex.TryLock()) {
    StepMainThread(false);
    Thread::Sleep(kLockLoadingPollSeconds);
  }
}

void PreloadManager::UnlockLoading() {
  m_LoadingMutex.Unlock();
}

void PreloadManager::Stop() {
  m_Quit.store(true, std::memory_order_release);
  while (m_Thread.IsRunning()) {
    StepMainThread(true);
    m_WorkSemaphore.Signal();
    Thread::Sleep(kStopPollSeconds);
  }
  m_Thread.WaitForExit(false);
  DeliverCompletedOperations();
  std::vector<PreloadManagerOperation*> queued;
  {
    Mutex::AutoLock lock(m_QueueMutex);
    queued.swap(m_Queue);
  }
  for (PreloadManagerOperation* operation : queued) {
    operation->ClearCompletionCallback();
    operation->Release();
  }
}

// Any thread may queue the first operation: the first caller makes the manager, exactly once.
PreloadManager& GetPreloadManager() {
  if (PreloadManager* manager = Instance().load(std::memory_order_acquire)) return *manager;
  Mutex::AutoLock lock(InstanceCreationMutex());
  PreloadManager* manager = Instance().load(std::memory_order_relaxed);
  if (manager == nullptr) {
    manager = ORVEX_NEW(PreloadManager, kMemManager);
    Instance().store(manager, std::memory_order_release);
  }
  return *manager;
}

void SetLoadingThreadHooks(const LoadingThreadHooks& hooks) {
  g_LoadingThreadHooks = hooks;
}

void ReleasePreloadManager() {
  PreloadManager* manager = Instance().exchange(nullptr, std::memory_order_acq_rel);
  ORVEX_DELETE(manager, kMemManager);
}

void StopPreloadManager() {
  if (PreloadManager* manager = Instance().load(std::memory_order_acquire)) manager->Stop();
}
