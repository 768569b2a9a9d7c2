#pragma once

#include <pthread.h>

#include <atomic>

#include "Runtime/Core/Log/Log.h"

// Identity of the calling thread and of the engine's main thread. Header-only so that the log, which
// sits below the thread library, can ask "am I on the main thread?".
namespace CurrentThread {

using ThreadID = pthread_t;

namespace Internal {
// Recorded by a static initialiser (the thread running static initialisation) and again by the
// engine's runtime start. Relaxed: it is written before any other engine thread exists.
inline std::atomic<ThreadID> g_MainThreadID{pthread_self()};
}  // namespace Internal

inline ThreadID GetID() {
  return pthread_self();
}
inline ThreadID GetMainThreadID() {
  return Internal::g_MainThreadID.load(std::memory_order_relaxed);
}
inline void RecordMainThread() {
  Internal::g_MainThreadID.store(pthread_self(), std::memory_order_relaxed);
}
inline bool IsMainThread() {
  return pthread_equal(GetID(), GetMainThreadID()) != 0;
}

}  // namespace CurrentThread

// Fatal off the main thread: marks the entry points only the main thread may use (the hierarchy, the
// behaviour managers, calls into scripts), whose state is read and written without locks.
#define ORVEX_ASSERT_MAIN_THREAD() ORVEX_ASSERT(CurrentThread::IsMainThread())
