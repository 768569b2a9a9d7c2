#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <type_traits>

#include "Runtime/Scripting/Runtime/Boxing.h"
#include "Runtime/Scripting/Runtime/ClassOf.h"

namespace zemra {

// System.Collections.IEnumerator: what the engine steps through to run a coroutine.
class IEnumerator : public virtual Interface {
  ZEMRA_INTERFACE(IEnumerator)

 public:
  virtual bool MoveNext() = 0;
  // The managed get_Current: the last value yielded (values boxed), null before the first step.
  virtual Ref<Object> GetCurrent() = 0;
  virtual void Reset() = 0;

 protected:
  ~IEnumerator() = default;
};

// System.IDisposable.
class IDisposable : public virtual Interface {
  ZEMRA_INTERFACE(IDisposable)

 public:
  virtual void Dispose() = 0;

 protected:
  ~IDisposable() = default;
};

class IteratorEnumerator;

// A raw pointer to a managed object: borrowed, so it must not outlive its caller's frame.
template <class P>
inline constexpr bool kIsBorrowedPointer = false;
template <class U>
inline constexpr bool kIsBorrowedPointer<U*> = kIsReferenceType<U>;

// The result type of a coroutine method: a managed iterator block returning IEnumerator, written as a C++20
// coroutine. co_yield sets Current (values are boxed, objects kept as they are, nullptr yields null):
//
//   zemra::Iterator Door::Open(float seconds) {
//     co_yield zemra::MakeRef<WaitForSeconds>(seconds);
//     m_Open = true;
//   }
//
// Nothing runs before the first MoveNext. A member coroutine keeps its object alive while it exists.
// Parameters are copied into the coroutine: take them by value, never by reference.
class Iterator {
 public:
  struct promise_type;

  IEnumerator* GetEnumerator() const;
  Object* GetObject() const;
  operator Ref<IEnumerator>() const { return Ref<IEnumerator>(GetEnumerator()); }

 private:
  explicit Iterator(Ref<IteratorEnumerator> enumerator);
  Ref<IteratorEnumerator> m_Enumerator;
};

struct Iterator::promise_type {
  promise_type() = default;
  // The compiler passes a member coroutine's object first: keep it alive as long as the coroutine. (Some
  // compilers deduce First as a reference type here, hence remove_cvref.) The other parameters live in the
  // frame, which outlives the caller: a borrowed T* or T& of a managed class would dangle once the caller
  // lets go, so they must be Ref<T>.
  template <class First, class... Rest>
  explicit promise_type(First& first, Rest&...) {
    static_assert(!kIsBorrowedPointer<First> && (!kIsBorrowedPointer<Rest> && ...),
                  "a coroutine outlives its caller: take managed objects as Ref<T>, not as T*");
    static_assert((!kIsReferenceType<std::remove_cvref_t<Rest>> && ...),
                  "a coroutine outlives its caller: take managed objects as Ref<T>, not as T&");
    if constexpr (kIsReferenceType<std::remove_cvref_t<First>>) KeepOwner(ToObject(&first));
  }

  Iterator get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { error = std::current_exception(); }

  std::suspend_always yield_value(std::nullptr_t) noexcept {
    current.Reset();
    return {};
  }
  template <class U>
  std::suspend_always yield_value(const Ref<U>& value) {
    current = ToObject(value.Get());
    return {};
  }
  template <class U>
  requires kIsReferenceType<U> std::suspend_always yield_value(U* value) {
    current = ToObject(value);
    return {};
  }
  std::suspend_always yield_value(const Iterator& nested) {
    current = nested.GetObject();
    return {};
  }
  template <class V>
  requires kIsValueType<V> std::suspend_always yield_value(const V& value) {
    current = Box(value);
    return {};
  }

  static void* operator new(std::size_t size);
  static void operator delete(void* frame) noexcept;

  Ref<Object> current;
  Ref<Object> owner;
  std::exception_ptr error;

 private:
  void KeepOwner(Object* object);
};

// The enumerator of a coroutine method: owns the coroutine frame and steps it.
class IteratorEnumerator final : public Object, public IEnumerator, public IDisposable {
  ZEMRA_CLASS(IteratorEnumerator, Object)

 public:
  using Handle = std::coroutine_handle<Iterator::promise_type>;

  explicit IteratorEnumerator(Handle handle) : m_Handle(handle) {}
  ~IteratorEnumerator() override;
  IteratorEnumerator(const IteratorEnumerator&) = delete;
  IteratorEnumerator& operator=(const IteratorEnumerator&) = delete;

  // Runs the coroutine to its next co_yield: true when it yielded, false when it finished (then the frame
  // is released at once). An exception thrown inside finishes the coroutine and propagates. Stepping a
  // coroutine from inside itself raises System.InvalidOperationException.
  bool MoveNext() override;
  // Null before the first step and once finished.
  Ref<Object> GetCurrent() override;
  // Coroutine methods cannot restart: System.NotSupportedException.
  void Reset() override;
  // Finishes the coroutine without running it further (destroys its locals).
  void Dispose() override;

  // The suspended frame's owner and current value (its locals are not known to the collector and keep what
  // they hold alive).
  void VisitReferences(ReferenceVisitor& visitor) const override;
  void DropReferences() override;

 private:
  void ReleaseFrame() noexcept;

  Handle m_Handle;
  bool m_Running = false;
};

template <>
struct ManagedTypeTraits<Iterator> {
  using Class = IEnumerator;
  static constexpr bool kByRef = false;
};

}  // namespace zemra
