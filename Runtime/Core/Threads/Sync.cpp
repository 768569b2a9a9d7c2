#include <cerrno>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"

Mutex::Mutex() {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&m_Mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

Mutex::~Mutex() {
  pthread_mutex_destroy(&m_Mutex);
}

bool Mutex::IsLocked() {
  if (!TryLock()) return true;
  Unlock();
  return false;
}

namespace {
void ReportSemaphoreFailure(const char* operation) {
  ErrorString(FormatString("Failed to %s a semaphore (errno:%d)\n", operation, errno));
}
}  // namespace

Semaphore::Semaphore() {
  if (sem_init(&m_Semaphore, 0, 0) != 0) ReportSemaphoreFailure("open");
}

Semaphore::~Semaphore() {
  if (sem_destroy(&m_Semaphore) != 0) ReportSemaphoreFailure("close");
}

void Semaphore::Signal() {
  if (sem_post(&m_Semaphore) != 0) ReportSemaphoreFailure("post to");
}

void Semaphore::WaitForSignal() {
  int result;
  do {
    result = sem_wait(&m_Semaphore);
  } while (result != 0 && errno == EINTR);  // a signal handler is not a failure
  if (result != 0) ReportSemaphoreFailure("wait on");
}

void SemaphoreLock::Lock() {
  if (m_Count.fetch_add(1) + 1 != 1) m_Semaphore.WaitForSignal();
}

void SemaphoreLock::Unlock() {
  if (m_Count.fetch_sub(1) - 1 != 0) m_Semaphore.Signal();
}
