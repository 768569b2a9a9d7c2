#pragma once

#include <semaphore.h>

#include <atomic>

#include "Runtime/Core/Threads/ThreadAnnotations.h"

// A counting semaphore with initial count 0. Failures are reported and not retried; a failed wait
// returns as if signalled.
class Semaphore {
 public:
  Semaphore();
  ~Semaphore();
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  void Signal();
  void WaitForSignal();

 private:
  sem_t m_Semaphore;
};

// A lock from a counter and a semaphore: uncontended Lock/Unlock are one atomic each, a contended
// Unlock hands the lock to one waiter. Not recursive.
class ORVEX_CAPABILITY("mutex") SemaphoreLock {
 public:
  void Lock() ORVEX_ACQUIRE();
  void Unlock() ORVEX_RELEASE();

 private:
  std::atomic<int> m_Count{0};  // 0 = free; sequentially consistent, as the hand-over needs
  Semaphore m_Semaphore;
};
