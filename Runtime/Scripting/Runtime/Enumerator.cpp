#include "Runtime/Scripting/Runtime/Enumerator.h"

#include <new>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Scripting/Runtime/Exception.h"

namespace zemra {

Iterator::Iterator(Ref<IteratorEnumerator> enumerator) : m_Enumerator(std::move(enumerator)) {}

IEnumerator* Iterator::GetEnumerator() const {
  return m_Enumerator.Get();
}

Object* Iterator::GetObject() const {
  return m_Enumerator.Get();
}

Iterator Iterator::promise_type::get_return_object() {
  return Iterator(MakeRef<IteratorEnumerator>(IteratorEnumerator::Handle::from_promise(*this)));
}

void Iterator::promise_type::KeepOwner(Object* object) {
  owner = KeepAlive(object);
}

void* Iterator::promise_type::operator new(std::size_t size) {
  void* frame = ORVEX_MALLOC_NULL(kMemScriptRuntime, size);
  if (frame == nullptr) throw std::bad_alloc();
  return frame;
}

void Iterator::promise_type::operator delete(void* frame) noexcept {
  ORVEX_FREE(kMemScriptRuntime, frame);
}

IteratorEnumerator::~IteratorEnumerator() {
  ReleaseFrame();
}

void IteratorEnumerator::ReleaseFrame() noexcept {
  if (m_Handle) std::exchange(m_Handle, nullptr).destroy();
}

bool IteratorEnumerator::MoveNext() {
  if (!m_Handle) return false;
  if (m_Running) throw InvalidOperationException("The coroutine is already running.");
  // The coroutine may drop the last outside reference to its own enumerator while it runs.
  const Ref<Object> keepAlive = KeepAlive(this);
  m_Running = true;
  m_Handle.resume();
  m_Running = false;
  if (std::exception_ptr error = m_Handle.promise().error) {
    ReleaseFrame();
    std::rethrow_exception(error);
  }
  if (!m_Handle.done()) return true;
  ReleaseFrame();
  return false;
}

Ref<Object> IteratorEnumerator::GetCurrent() {
  return m_Handle ? m_Handle.promise().current : nullptr;
}

void IteratorEnumerator::Reset() {
  throw NotSupportedException();
}

void IteratorEnumerator::Dispose() {
  if (m_Running) throw InvalidOperationException("The coroutine is already running.");
  ReleaseFrame();
}

void IteratorEnumerator::VisitReferences(ReferenceVisitor& visitor) const {
  if (!m_Handle) return;
  const Iterator::promise_type& promise = m_Handle.promise();
  if (promise.owner) visitor.Visit(promise.owner.Get());
  if (promise.current) visitor.Visit(promise.current.Get());
}

void IteratorEnumerator::DropReferences() {
  if (!m_Handle) return;
  m_Handle.promise().owner.Reset();
  m_Handle.promise().current.Reset();
}

}  // namespace zemra
