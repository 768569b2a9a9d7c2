#pragma once

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cstddef>

#include "Runtime/Core/Threads/CurrentThread.h"

// Every engine thread is started through this class: its entry is bracketed by the memory manager's
// per-thread set-up and clean-up.
class Thread {
 public:
  using ThreadID = CurrentThread::ThreadID;
  using EntryFunction = int (*)(void* userData);

  enum Priority : int { kLowPriority = 0, kBelowNormalPriority = 1, kNormalPriority = 2, kHighPriority = 4 };

  Thread() = default;
  // Destroys the object only: it neither stops nor joins the thread.
  ~Thread() = default;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts the thread. stackSize 0 takes the system default; processor -1 means any (kept, not applied).
  // Returns false, with an error reported, when the system refuses to create the thread.
  bool Run(EntryFunction entry, void* userData, size_t stackSize = 0, int processor = -1);
  // Raises quit requested when signal is true and the thread runs, then joins it.
  void WaitForExit(bool signal = true);
  void SetPriority(int priority);
  int GetPriority() const { return m_Priority; }

  bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }
  bool IsQuitSignaled() const { return m_QuitRequested.load(std::memory_order_acquire); }
  void SetName(const char* name) { m_Name = name; }
  const char* GetName() const { return m_Name; }
  int GetDefaultPriority() const { return m_DefaultPriority; }

  static void Sleep(double seconds);
  static ThreadID GetCurrentThreadID() { return CurrentThread::GetID(); }
  static bool EqualsCurrentThreadID(ThreadID id) { return pthread_equal(id, CurrentThread::GetID()) != 0; }

  // The scheduling priority that a priority value selects, given the policy's range and the thread's
  // default priority.
  static int ComputeSchedulingPriority(int priority, int minimum, int maximum, int defaultPriority);
  // The whole seconds and nanoseconds Sleep hands to nanosleep (microsecond resolution).
  static timespec SleepDuration(double seconds);

 private:
  static void* ThreadMain(void* thread);
  void UpdatePriority();
  void Join();

  pthread_t m_Thread{};
  bool m_HasThread = false;
  int m_DefaultPriority = 0;
  int m_Processor = -1;
  void* m_UserData = nullptr;
  EntryFunction m_Entry = nullptr;
  // Written by the thread itself when its entry returns; read by others.
  std::atomic<bool> m_Running{false};
  std::atomic<bool> m_QuitRequested{false};
  int m_Priority = kNormalPriority;
  const char* m_Name = nullptr;
};
