#include "Runtime/Scripting/Coroutine.h"

#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Runtime/FieldInfo.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptBehaviourHooks.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace {

constexpr int kNextFrameAfterUpdate =
    DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame;

bool IsA(const zemra::Object* value, const zemra::ClassInfo* klass) {
  return klass != nullptr && Scripting::IsSubclassOf(value->GetClass(), klass);
}

// The first field a yield class declares: the seconds of a wait, the native record of a handle.
template <class V>
V* FirstField(zemra::Object* value, const zemra::ClassInfo* klass) {
  std::vector<const zemra::FieldInfo*> fields;
  Scripting::ClassGetFields(klass, fields);
  return fields.empty() ? nullptr : fields.front()->GetValuePointer<V>(value);
}

// The native object a managed wrapper keeps in its first field (an integer of pointer size); null without
// one.
void* NativePointerField(zemra::Object* value, const zemra::ClassInfo* klass) {
  const intptr_t* field = FirstField<intptr_t>(value, klass);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the managed side stores the pointer as an integer
  return field != nullptr ? reinterpret_cast<void*>(*field) : nullptr;
}

}  // namespace

Coroutine* CoroutineFromHandle(zemra::Object* handle) {
  const zemra::ClassInfo* klass = Scripting::GetCommonScriptingClasses().coroutine;
  if (handle == nullptr || !IsA(handle, klass)) return nullptr;
  return static_cast<Coroutine*>(NativePointerField(handle, klass));
}

bool SetCoroutineOfHandle(zemra::Object* handle, Coroutine* coroutine) {
  const zemra::ClassInfo* klass = Scripting::GetCommonScriptingClasses().coroutine;
  if (handle == nullptr || coroutine == nullptr || !IsA(handle, klass)) return false;
  intptr_t* pointer = FirstField<intptr_t>(handle, klass);
  if (pointer == nullptr) return false;
  *pointer = reinterpret_cast<intptr_t>(coroutine);
  coroutine->SetHasManagedHandle();
  return true;
}

Coroutine::Coroutine(zemra::Object* enumerator, const zemra::MethodInfo* method,
                     const zemra::MethodInfo* moveNext, const zemra::MethodInfo* current,
                     ScriptBehaviour* behaviour)
    : m_Enumerator(enumerator),
      m_Method(method),
      m_MoveNext(moveNext),
      m_Current(current),
      m_Behaviour(behaviour) {}

Coroutine::~Coroutine() {
  if (m_List != nullptr) m_List->Remove(*this);
}

// A step may hand on to a coroutine that must continue at once: its waiter when it ends, or itself when it
// yielded a finished coroutine. Those run here in a loop, so long chains never deepen the stack.
void Coroutine::Run() {
  Coroutine* held = nullptr;
  for (Coroutine* next = this; next != nullptr;) {
    Coroutine* following = next->Step();
    if (held != nullptr) Release(held);
    held = following;
    next = following != nullptr && following->m_Behaviour != nullptr ? following : nullptr;
  }
  if (held != nullptr) Release(held);
}

// MoveNext and what Current asks for; returns the coroutine to continue at once, with one reference the
// caller releases.
Coroutine* Coroutine::Step() {
  AddReference();
  ScriptingInvocationNoArgs step(m_MoveNext);
  step.object = m_Enumerator.Get();
  if (m_Behaviour != nullptr) step.logContext = m_Behaviour->GetInstanceID();
  const bool more = step.InvokeBool();
  const bool threw = static_cast<bool>(step.exception);
  const int count = m_RefCount;
  Release(this);
  // Stopped during the step and this was its last reference: the record may be gone.
  if (count == 1 || threw) return nullptr;
  if (more) return m_Behaviour != nullptr ? ProcessCurrent() : nullptr;
  return TakeWaiter();
}

// The waiter comes with the reference this coroutine held of it.
Coroutine* Coroutine::TakeWaiter() {
  Coroutine* waiter = m_WaitingCoroutine;
  if (waiter == nullptr) return nullptr;
  waiter->m_WaitingFor = nullptr;
  m_WaitingCoroutine = nullptr;
  return waiter;
}

Coroutine* Coroutine::ProcessCurrent() {
  ScriptingInvocationNoArgs current(m_Current);
  current.object = m_Enumerator.Get();
  current.logContext = m_Behaviour->GetInstanceID();
  const zemra::Ref<zemra::Object> value = current.Invoke();
  if (current.exception) return nullptr;
  return HandleYieldValue(value.Get());
}

// The tests run in this order, each accepting derived classes.
Coroutine* Coroutine::HandleYieldValue(zemra::Object* value) {
  const auto& classes = Scripting::GetCommonScriptingClasses();
  if (value != nullptr && IsA(value, classes.waitForSeconds)) {
    const float* seconds = FirstField<float>(value, classes.waitForSeconds);
    CallDelayed(seconds != nullptr ? *seconds : 0.0f, kNextFrameAfterUpdate);
  } else if (value != nullptr && IsA(value, classes.waitForFixedUpdate)) {
    CallDelayed(0.0f, DelayedCallManager::kRunFixedFrameRate);
  } else if (value != nullptr && IsA(value, classes.waitForEndOfFrame)) {
    CallDelayed(-1.0f, DelayedCallManager::kEndOfFrame);
  } else if (Coroutine* other = CoroutineFromHandle(value)) {
    return WaitFor(*other);
  } else if (value != nullptr && IsA(value, classes.www)) {
    // A request that never started (or was disposed) ends the coroutine.
    if (void* request = NativePointerField(value, classes.www)) WaitForRequest(request);
  } else if (value != nullptr && IsA(value, classes.asyncOperation)) {
    if (void* operation = NativePointerField(value, classes.asyncOperation))
      WaitForOperation(*static_cast<AsyncOperation*>(operation));
    else
      CallDelayed(0.0f, kNextFrameAfterUpdate);
  } else {
    CallDelayed(0.0f, kNextFrameAfterUpdate);
  }
  return nullptr;
}

// The operation's completion resumes the coroutine; one done already, or one another coroutine waits for,
// resumes it next frame as a null yield would.
void Coroutine::WaitForOperation(AsyncOperation& operation) {
  if (operation.IsDone()) return CallDelayed(0.0f, kNextFrameAfterUpdate);
  if (operation.HasCompletionCallback()) {
    ORVEX_LOG_REPORT(
        "This asynchronous operation is already being yielded from another coroutine. An asynchronous "
        "operation can only be yielded once.",
        kModeError, m_Behaviour->GetInstanceID());
    return CallDelayed(0.0f, kNextFrameAfterUpdate);
  }
  AddReference();
  operation.Retain();
  m_AsyncOperation = &operation;
  operation.SetCompletionCallback(&ContinueCoroutine, m_Behaviour, this, &Release);
}

// Without the web module no request exists to wait for; the coroutine then resumes next frame.
void Coroutine::WaitForRequest(void* request) {
  ScriptWebHooks* web = GetScriptWebHooks();
  if (web == nullptr) return CallDelayed(0.0f, kNextFrameAfterUpdate);
  AddReference();
  web->CallWhenDone(request, &ContinueCoroutine, m_Behaviour, this, &Release);
}

void Coroutine::DropOperation() {
  AsyncOperation* operation = m_AsyncOperation;
  if (operation == nullptr) return;
  m_AsyncOperation = nullptr;
  operation->SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
  operation->Release();
}

// Returns this coroutine, with a reference, when the awaited one has already finished.
Coroutine* Coroutine::WaitFor(Coroutine& other) {
  AddReference();
  if (other.m_Finished) return this;
  if (other.m_WaitingCoroutine != nullptr) {
    Release(this);
    ORVEX_LOG_REPORT(
        "Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can "
        "wait for another coroutine!",
        kModeLog, m_Behaviour->GetInstanceID());
    return nullptr;
  }
  other.m_WaitingCoroutine = this;
  m_WaitingFor = &other;
  return nullptr;
}

void Coroutine::CallDelayed(float delay, int mode) {
  AddReference();
  GetDelayedCallManager().CallDelayed(&ContinueCoroutine, m_Behaviour, delay, this, 0.0f, &Release, mode);
}

void Coroutine::ContinueCoroutine(Object* behaviour, void* coroutine) {
  auto* record = static_cast<Coroutine*>(coroutine);
  // Whatever resumes it, it no longer waits for an operation (this may be that operation's completion,
  // which has already forgotten its registration).
  record->DropOperation();
  if (behaviour == nullptr || record->m_Behaviour != behaviour) {
    ORVEX_LOG_REPORT("Coroutine continue failure", kModeError, 0);
    return;
  }
  record->Run();
}

void Coroutine::Release(void* coroutine) {
  auto* record = static_cast<Coroutine*>(coroutine);
  if (--record->m_RefCount > 0) return;
  record->m_Finished = true;
  if (Coroutine* waiter = record->m_WaitingCoroutine) {
    record->m_WaitingCoroutine = nullptr;
    waiter->m_WaitingFor = nullptr;
    Release(waiter);
  }
  if (record->m_WaitingFor != nullptr) {
    record->m_WaitingFor->m_WaitingCoroutine = nullptr;
    record->m_WaitingFor = nullptr;
  }
  if (record->m_List != nullptr) record->m_List->Remove(*record);
  record->DropOperation();
  record->m_Enumerator.Reset();
  if (!record->m_HasManagedHandle) delete record;
}

void Coroutine::Stop() {
  if (m_List != nullptr) m_List->Remove(*this);
  m_Behaviour = nullptr;
  if (Coroutine* awaited = m_WaitingFor) {
    awaited->m_WaitingCoroutine = nullptr;
    m_WaitingFor = nullptr;
    Release(this);
  } else if (m_AsyncOperation != nullptr) {
    // The operation's registration held that reference; it is forgotten without running its cleanup.
    DropOperation();
    Release(this);
  }
}

void Coroutine::ReleaseCoroutine(Coroutine* coroutine) {
  if (coroutine == nullptr || !coroutine->m_HasManagedHandle) return;
  if (coroutine->m_RefCount != 0) {
    coroutine->m_HasManagedHandle = false;
    return;
  }
  if (coroutine->m_List != nullptr) {
    ORVEX_LOG_REPORT("coroutine->IsInList()", kModeError, 0);
    coroutine->m_List->Remove(*coroutine);
  }
  delete coroutine;
}

void CoroutineList::PushBack(Coroutine& coroutine) {
  coroutine.m_List = this;
  coroutine.m_Previous = m_Last;
  coroutine.m_Next = nullptr;
  (m_Last != nullptr ? m_Last->m_Next : m_First) = &coroutine;
  m_Last = &coroutine;
}

void CoroutineList::Remove(Coroutine& coroutine) {
  (coroutine.m_Previous != nullptr ? coroutine.m_Previous->m_Next : m_First) = coroutine.m_Next;
  (coroutine.m_Next != nullptr ? coroutine.m_Next->m_Previous : m_Last) = coroutine.m_Previous;
  coroutine.m_Previous = coroutine.m_Next = nullptr;
  coroutine.m_List = nullptr;
}
