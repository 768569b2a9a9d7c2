#pragma once

#include <pthread.h>

namespace zemra {
class Domain;
}

// Native threads other than the main thread enter managed code only while attached through this table:
// four slots, each {native thread, managed thread, attach count}. A thread holds at most one slot and may
// attach again (the count goes up); the fifth thread that asks while four others hold slots is refused and
// stays unattached: it must not run managed code.
namespace Scripting {

inline constexpr int kThreadAttachSlotCount = 4;

// Attaches the calling thread (domain null: the root domain). The thread's identity, or 0 when every slot
// is held by another thread.
pthread_t AcquireThreadAttachment(zemra::Domain* domain);
// Drops one attachment of the calling thread; the last one detaches it. False when it holds no slot.
bool ReleaseThreadAttachment();

}  // namespace Scripting

// For callbacks that arrive on engine or platform threads: attaches for the scope when not on the main
// thread. Check IsAttached before running managed code: a refused thread must not.
class ScopedThreadAttach {
 public:
  explicit ScopedThreadAttach(zemra::Domain* domain);
  ~ScopedThreadAttach();
  ScopedThreadAttach(const ScopedThreadAttach&) = delete;
  ScopedThreadAttach& operator=(const ScopedThreadAttach&) = delete;

  // On the main thread, or attached through the table.
  bool IsAttached() const { return m_OnMainThread || m_Attached; }

 private:
  bool m_OnMainThread;
  bool m_Attached = false;
};
