#pragma once

#include <pthread.h>

#include "Runtime/Core/Threads/ThreadAnnotations.h"

// The engine's lock: a recursive POSIX mutex, so the owning thread may lock it again.
class ORVEX_CAPABILITY("mutex") Mutex {
 public:
  // Holds a mutex for the lifetime of the scope.
  class ORVEX_SCOPED_CAPABILITY AutoLock {
   public:
    explicit AutoLock(Mutex& mutex) ORVEX_ACQUIRE(mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
    ~AutoLock() ORVEX_RELEASE() { m_Mutex.Unlock(); }
    AutoLock(const AutoLock&) = delete;
    AutoLock& operator=(const AutoLock&) = delete;

   private:
    Mutex& m_Mutex;
  };

  Mutex();
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Lock() ORVEX_ACQUIRE() { pthread_mutex_lock(&m_Mutex); }
  void Unlock() ORVEX_RELEASE() { pthread_mutex_unlock(&m_Mutex); }
  bool TryLock() ORVEX_TRY_ACQUIRE(true) { return pthread_mutex_trylock(&m_Mutex) == 0; }
  // True when a try-lock fails; otherwise the mutex is released again. The owner therefore gets false.
  bool IsLocked();

 private:
  pthread_mutex_t m_Mutex;
};
