#pragma once

#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Scripting/Runtime/Object.h"

namespace zemra {

class Domain;

// System.Threading.Thread: the managed side of a native thread attached to the runtime
// (ScriptRuntime::ThreadAttach). Managed code runs only on attached threads.
class ManagedThread final : public Object {
  ZEMRA_CLASS(ManagedThread, Object)

 public:
  ManagedThread(CurrentThread::ThreadID nativeThread, Domain* domain)
      : m_NativeThread(nativeThread), m_Domain(domain) {}

  CurrentThread::ThreadID GetNativeThread() const { return m_NativeThread; }
  Domain* GetDomain() const { return m_Domain; }

 private:
  CurrentThread::ThreadID m_NativeThread;
  Domain* m_Domain;
};

}  // namespace zemra
