#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Ref.h"

class AsyncOperation;
class Object;
class ScriptBehaviour;
namespace zemra {
class MethodInfo;
}

// One running script enumerator, stepped by the engine for its behaviour. The count says how many things
// will still resume or are running it: the starting call during the first step, each running step, each
// pending continuation (released by its cleanup) and the coroutine it waits for. At zero the coroutine is
// finished; a managed Coroutine handle pointing at it keeps the finished record until it is finalized.
class Coroutine {
 public:
  Coroutine(zemra::Object* enumerator, const zemra::MethodInfo* method, const zemra::MethodInfo* moveNext,
            const zemra::MethodInfo* current, ScriptBehaviour* behaviour);
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;
  ~Coroutine();

  // One step: MoveNext, then what Current asks for.
  void Run();
  static void Release(void* coroutine);
  // Detaches it from its behaviour and drops what it waits on; pending delayed calls stay.
  void Stop();
  // The continuation given to the delayed-call manager and to what a coroutine waits on.
  static void ContinueCoroutine(Object* behaviour, void* coroutine);
  // The managed handle was finalized.
  static void ReleaseCoroutine(Coroutine* coroutine);

  void AddReference() { ++m_RefCount; }
  int GetReferenceCount() const { return m_RefCount; }
  bool IsFinished() const { return m_Finished; }
  bool IsInList() const { return m_List != nullptr; }
  zemra::Object* GetEnumerator() const { return m_Enumerator.Get(); }
  const zemra::MethodInfo* GetMethod() const { return m_Method; }
  ScriptBehaviour* GetBehaviour() const { return m_Behaviour; }
  void SetHasManagedHandle() { m_HasManagedHandle = true; }

 private:
  friend class CoroutineList;
  friend class ScriptBehaviour;

  Coroutine* Step();
  Coroutine* TakeWaiter();
  Coroutine* ProcessCurrent();
  Coroutine* HandleYieldValue(zemra::Object* value);
  Coroutine* WaitFor(Coroutine& other);
  void WaitForOperation(AsyncOperation& operation);
  void WaitForRequest(void* request);
  // Lets go of the operation it waited for, whose completion no longer concerns it.
  void DropOperation();
  void CallDelayed(float delay, int mode);

  Coroutine* m_Previous = nullptr;
  Coroutine* m_Next = nullptr;
  class CoroutineList* m_List = nullptr;
  zemra::Ref<zemra::Object> m_Enumerator;  // kept alive while the coroutine is not finished
  const zemra::MethodInfo* m_Method;
  const zemra::MethodInfo* m_MoveNext;
  const zemra::MethodInfo* m_Current;
  ScriptBehaviour* m_Behaviour;
  int32_t m_RefCount = 1;
  bool m_HasManagedHandle = false;
  bool m_Finished = false;
  Coroutine* m_WaitingCoroutine = nullptr;     // the one coroutine waiting for this one
  Coroutine* m_WaitingFor = nullptr;           // the coroutine this one waits for
  AsyncOperation* m_AsyncOperation = nullptr;  // retained while its completion will resume this one
};

// The native record behind a managed Coroutine handle; null for anything else.
Coroutine* CoroutineFromHandle(zemra::Object* handle);
// Points a managed Coroutine handle at the record, which then outlives its finish until the handle goes.
bool SetCoroutineOfHandle(zemra::Object* handle, Coroutine* coroutine);

// A behaviour's coroutines in start order; the list holds no reference.
class CoroutineList {
 public:
  void PushBack(Coroutine& coroutine);
  void Remove(Coroutine& coroutine);
  Coroutine* First() const { return m_First; }
  bool IsEmpty() const { return m_First == nullptr; }

 private:
  Coroutine* m_First = nullptr;
  Coroutine* m_Last = nullptr;
};
