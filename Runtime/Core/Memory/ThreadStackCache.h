#pragma once

#include <atomic>
#include <cstdint>

namespace TLSAllocatorCache {
// Each thread remembers the stack it last looked up and for which instance: a temporary allocation then
// costs one thread-local read instead of a call into the thread library. Serial 0 names no instance: the
// cache holds it only before its first use, with no stack.
inline thread_local uint64_t t_Serial = 0;
inline thread_local void* t_Stack = nullptr;

// The serial of the process-wide manager's temporary allocator while that manager is active, else 0. The
// engine's entry points compare it with the thread's cache inline, so a temporary block costs no call. It
// changes only on the main thread while no other engine thread runs, hence relaxed.
inline std::atomic<uint64_t> g_ProcessTempSerial{0};
}  // namespace TLSAllocatorCache
