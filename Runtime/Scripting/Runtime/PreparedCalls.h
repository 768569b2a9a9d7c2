#pragma once

// The engine's per-frame calls into scripts, and the per-thread records that let stack traces list methods
// whose native frames cannot be found (a body inlined into its thunk, a virtual override).

#include <cstdint>

#include "Runtime/Scripting/Runtime/MethodInfo.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {

class Exception;
class Object;

namespace detail {

struct InvokeFrame {
  // Null while a pass is between two calls.
  const MethodInfo* method;
  // The frame address of the function that made the call: the call's native frames lie below it.
  const void* marker;
};

// The calling thread's records, outermost first. A fixed array, zero at thread start: a record costs a few
// stores, with no allocation and no first-use guard. Records nested deeper than the array still count, so
// that each scope restores the depth it found, but go to the spare slot and are not read (the walk still
// finds their methods' own native frames).
struct InvokeFrameStack {
  static constexpr uint32_t kCapacity = 256;
  InvokeFrame frames[kCapacity];
  InvokeFrame spare;
  uint32_t depth;
};
extern constinit thread_local InvokeFrameStack t_InvokeFrames;

// Records one call, or a pass of calls, for the length of its scope, marked with the frame of the function
// that declares it (the constructor is always inlined, also in unoptimised builds, for that).
class InvokeRecordScope {
 public:
  [[gnu::always_inline]] explicit InvokeRecordScope(const MethodInfo* method)
      : m_Depth(t_InvokeFrames.depth),
        m_Record(m_Depth < InvokeFrameStack::kCapacity ? &t_InvokeFrames.frames[m_Depth]
                                                       : &t_InvokeFrames.spare) {
    *m_Record = {method, __builtin_frame_address(0)};
    t_InvokeFrames.depth = m_Depth + 1;
  }
  ~InvokeRecordScope() { t_InvokeFrames.depth = m_Depth; }
  InvokeRecordScope(const InvokeRecordScope&) = delete;
  InvokeRecordScope& operator=(const InvokeRecordScope&) = delete;

  void SetMethod(const MethodInfo* method) { m_Record->method = method; }

 private:
  uint32_t m_Depth;
  InvokeFrame* m_Record;
};

// Stores the exception being handled as a managed exception object. Called inside a catch block.
void StoreCurrentException(Ref<Exception>* exception) noexcept;

}  // namespace detail

// One pass of the engine's per-frame calls (a behaviour manager's update pass), declared in the function
// that loops over the calls. The pass keeps one stack-trace record for all of them and writes the method
// into it around each call, so a call costs what a virtual call does plus two stores: no per-call record,
// atomic or lock. Each call is an instance method without parameters that the caller checked once when it
// cached it, on a target of the method's class that the caller keeps alive (a safe point after the pass
// does), from an attached thread; nothing is checked or retained. A managed exception thrown by a call stays
// in it: Invoke returns false with *exception set, and the pass goes on.
class PreparedCallPass {
 public:
  [[gnu::always_inline]] PreparedCallPass() : m_Record(nullptr) {}

  bool Invoke(const MethodInfo* method, Object* target, Ref<Exception>* exception) {
    m_Record.SetMethod(method);
    try {
      method->InvokePrepared(target);
    } catch (...) {
      detail::StoreCurrentException(exception);
      m_Record.SetMethod(nullptr);
      return false;
    }
    // Cleared, so that a trace taken between two calls (a Start the loop calls another way) names no
    // finished call.
    m_Record.SetMethod(nullptr);
    return true;
  }

 private:
  detail::InvokeRecordScope m_Record;
};

}  // namespace zemra
