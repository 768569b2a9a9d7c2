#pragma once

#include <sched.h>

#include <atomic>

#include "Runtime/Core/Threads/ThreadAnnotations.h"

// The lock of the label heaps' hot paths. Their critical sections are a handful of instructions (a bit in
// the page table and a few counters), so an uncontended lock must cost one atomic exchange, not a mutex
// call. A waiter spins briefly, then yields its time slice so a preempted holder can finish.
// Not recursive.
class ORVEX_CAPABILITY("spin lock") SpinLock {
 public:
  class ORVEX_SCOPED_CAPABILITY AutoLock {
   public:
    explicit AutoLock(SpinLock& lock) ORVEX_ACQUIRE(lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~AutoLock() ORVEX_RELEASE() { m_Lock.Unlock(); }
    AutoLock(const AutoLock&) = delete;
    AutoLock& operator=(const AutoLock&) = delete;

   private:
    SpinLock& m_Lock;
  };

  void Lock() ORVEX_ACQUIRE() {
    if (m_Locked.exchange(true, std::memory_order_acquire)) LockContended();
  }
  void Unlock() ORVEX_RELEASE() { m_Locked.store(false, std::memory_order_release); }

 private:
  static constexpr int kSpinsBeforeYield = 64;

  // Out of line: the callers' uncontended path then keeps its registers for its own work.
  __attribute__((noinline)) void LockContended() {
    do {
      WaitUntilFree();
    } while (m_Locked.exchange(true, std::memory_order_acquire));
  }

  void WaitUntilFree() const {
    for (int spins = 0; m_Locked.load(std::memory_order_relaxed); ++spins) {
      if (spins < kSpinsBeforeYield) {
        Pause();
      } else {
        sched_yield();
        spins = 0;
      }
    }
  }

  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield");
#endif
  }

  std::atomic<bool> m_Locked{false};
};
