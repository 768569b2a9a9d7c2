#include "Runtime/Core/Threads/Thread.h"

#include <sched.h>

#include <cstring>
#include <ctime>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"

bool Thread::Run(EntryFunction entry, void* userData, size_t stackSize, int processor) {
  m_QuitRequested.store(false, std::memory_order_relaxed);
  m_UserData = userData;
  m_Entry = entry;
  m_Running.store(true, std::memory_order_release);

  m_DefaultPriority = 0;
  m_Processor = processor;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  if (stackSize != 0) pthread_attr_setstacksize(&attributes, stackSize);
  const int result = pthread_create(&m_Thread, &attributes, &Thread::ThreadMain, this);
  pthread_attr_destroy(&attributes);
  if (result != 0) {
    // Nothing runs: don't leave running set, and never join an unset handle.
    m_Running.store(false, std::memory_order_release);
    m_HasThread = false;
    ErrorString(FormatString("Thread '%s' could not be created (error %d)", m_Name ? m_Name : "", result));
    return false;
  }
  m_HasThread = true;

  int policy;
  sched_param parameters;
  if (pthread_getschedparam(m_Thread, &policy, &parameters) == 0)
    m_DefaultPriority = parameters.sched_priority;
  if (m_Priority != kNormalPriority) UpdatePriority();
  return true;
}

void* Thread::ThreadMain(void* argument) {
  Thread* thread = static_cast<Thread*>(argument);
  GetMemoryManager().ThreadInitialize(0);
  const int result = thread->m_Entry(thread->m_UserData);
  thread->m_Running.store(false, std::memory_order_seq_cst);
  GetMemoryManager().ThreadCleanup();
  // The entry's result is the thread's exit value.
  return reinterpret_cast<void*>(static_cast<intptr_t>(result));  // NOLINT(performance-no-int-to-ptr)
}

void Thread::WaitForExit(bool signal) {
  if (IsRunning() && signal) m_QuitRequested.store(true, std::memory_order_release);
  Join();
  m_Running.store(false, std::memory_order_release);
}

void Thread::Join() {
  const bool joiningItself = m_HasThread && pthread_equal(m_Thread, pthread_self());
  if (joiningItself)
    ErrorString(FormatString("***Thread '%s' tried to join itself!***", m_Name ? m_Name : ""));
  if (!m_HasThread) return;
  const int result = pthread_join(m_Thread, nullptr);
  if (result != 0) ErrorString(FormatString("Error joining threads: %d", result));
  // The handle is forgotten below, so nobody could join this thread any more: let it clean up after itself.
  if (joiningItself) pthread_detach(m_Thread);
  m_HasThread = false;
}

void Thread::SetPriority(int priority) {
  if (!IsRunning() || priority == m_Priority) return;
  m_Priority = priority;
  UpdatePriority();
}

int Thread::ComputeSchedulingPriority(int priority, int minimum, int maximum, int defaultPriority) {
  switch (priority) {
    case kHighPriority:
      return maximum;
    case kNormalPriority:
      return defaultPriority;
    case kBelowNormalPriority:
      return minimum + (defaultPriority - minimum) / 2;
    default:
      return minimum;
  }
}

void Thread::UpdatePriority() {
  int policy = SCHED_OTHER;
  sched_param parameters{};
  if (pthread_getschedparam(m_Thread, &policy, &parameters) != 0)
    ErrorString("pthread_getschedparam(m_Thread, &policy, &param)");
  const int target = ComputeSchedulingPriority(m_Priority, sched_get_priority_min(policy),
                                               sched_get_priority_max(policy), m_DefaultPriority);
  if (target == parameters.sched_priority) return;
  parameters.sched_priority = target;
  if (pthread_setschedparam(m_Thread, policy, &parameters) != 0)
    ErrorString("pthread_setschedparam(m_Thread, policy, &param)");
}

timespec Thread::SleepDuration(double seconds) {
  const double adjusted = seconds < 0.0 ? seconds - 0.99999994 : seconds;
  const long wholeSeconds = static_cast<long>(static_cast<float>(adjusted));
  const long microseconds = static_cast<long>((seconds - static_cast<double>(wholeSeconds)) * 1000000.0);
  return timespec{wholeSeconds, microseconds * 1000};
}

void Thread::Sleep(double seconds) {
  const timespec duration = SleepDuration(seconds);
  nanosleep(&duration, nullptr);
}
