#include "Runtime/Scripting/ScriptThreadAttachTable.h"

#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Scripting/Scripting.h"

namespace Scripting {

namespace {

struct ThreadAttachSlot {
  pthread_t thread = 0;  // 0: free
  zemra::ManagedThread* managedThread = nullptr;
  int count = 0;
  // Whether the table attached the thread: one that attached itself before keeps its attachment.
  bool attachedHere = false;
};

class ScriptThreadAttachTable {
 public:
  pthread_t Acquire(zemra::Domain* domain) {
    const pthread_t self = CurrentThread::GetID();
    Mutex::AutoLock lock(m_Mutex);
    if (ThreadAttachSlot* held = FindSlot(self)) {
      ++held->count;
      return held->thread;
    }
    ThreadAttachSlot* free = FindSlot(0);
    if (free == nullptr) return 0;
    const bool attachedBefore = ThreadCurrent() != nullptr;
    free->managedThread = ThreadAttach(domain);
    if (free->managedThread == nullptr) return 0;
    free->thread = self;
    free->count = 1;
    free->attachedHere = !attachedBefore;
    return self;
  }

  bool Release() {
    Mutex::AutoLock lock(m_Mutex);
    ThreadAttachSlot* held = FindSlot(CurrentThread::GetID());
    if (held == nullptr) return false;
    if (--held->count == 0) {
      if (held->attachedHere) ThreadDetach(held->managedThread);
      *held = ThreadAttachSlot();
    }
    return true;
  }

 private:
  ThreadAttachSlot* FindSlot(pthread_t thread) {
    for (ThreadAttachSlot& slot : m_Slots) {
      if (pthread_equal(slot.thread, thread) != 0) return &slot;
    }
    return nullptr;
  }

  Mutex m_Mutex;
  ThreadAttachSlot m_Slots[kThreadAttachSlotCount] ORVEX_GUARDED_BY(m_Mutex);
};

ScriptThreadAttachTable& GetTable() {
  // Lives until the process exits, like the threads that may still hold slots.
  static ScriptThreadAttachTable table;
  return table;
}

}  // namespace

pthread_t AcquireThreadAttachment(zemra::Domain* domain) {
  return GetTable().Acquire(domain);
}

bool ReleaseThreadAttachment() {
  return GetTable().Release();
}

}  // namespace Scripting

ScopedThreadAttach::ScopedThreadAttach(zemra::Domain* domain)
    : m_OnMainThread(CurrentThread::IsMainThread()) {
  if (!m_OnMainThread) m_Attached = Scripting::AcquireThreadAttachment(domain) != 0;
}

ScopedThreadAttach::~ScopedThreadAttach() {
  if (m_Attached) Scripting::ReleaseThreadAttachment();
}
