#pragma once

#include <atomic>
#include <cstdint>

class Object;

// Work that finishes later than the call that started it (a background load, a user-authorisation
// request). The engine and the script object that wraps it share it through a reference count, and one
// completion callback resumes whoever waits for it. For now the base with its lifetime and completion; the
// operations themselves come with the player's loading code.
class AsyncOperation {
 public:
  using CompletionCallback = void (*)(Object* object, void* userData);
  using CleanupCallback = void (*)(void* userData);

  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;

  virtual bool IsDone() = 0;
  virtual float GetProgress() = 0;
  // Operations that run in a queue keep a priority (higher runs first); others ignore it.
  virtual int GetPriority() { return 0; }
  virtual void SetPriority(int) {}
  // Whether an operation may finish on the main thread yet (a level that waits to be shown says no).
  virtual bool GetAllowActivation() { return true; }
  virtual void SetAllowActivation(bool) {}

  // The count changes from the loading thread and the main thread alike; whichever thread drops it to 0
  // destroys the operation.
  void Retain();
  void Release();
  int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

  // Replaces the registration without running the old cleanup; nulls clear it silently. Main thread.
  void SetCompletionCallback(CompletionCallback callback, Object* object, void* userData,
                             CleanupCallback cleanup);
  // Runs the callback (only while its object lives), then the cleanup, once; later calls do nothing.
  void InvokeCompletionCallback();
  // Runs only the cleanup and forgets the registration.
  void ClearCompletionCallback();
  bool HasCompletionCallback() const { return m_CompletionCallback != nullptr; }

 protected:
  AsyncOperation() = default;  // one reference, held by the creator
  virtual ~AsyncOperation() = default;

 private:
  std::atomic<int32_t> m_RefCount{1};
  CompletionCallback m_CompletionCallback = nullptr;
  CleanupCallback m_CleanupCallback = nullptr;
  void* m_CallbackUserData = nullptr;
  int32_t m_CallbackObject = 0;  // instance ID; 0 when no object was given
};
