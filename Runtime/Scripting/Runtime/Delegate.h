#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Ref.h"

// Delegates and events: comparable (target, method) pairs in multicast invocation lists. A delegate is
// immutable; adding or removing a handler makes a new delegate, so an invocation always walks the list it
// started with (a handler removed meanwhile still runs this time) and handlers are removed by identity:
//
//   zemra::Event<void(int32_t)> m_OnScore;
//   m_OnScore += zemra::MakeDelegate(this, &Hud::OnScore);
//   m_OnScore -= zemra::MakeDelegate(this, &Hud::OnScore);   // same target, same method: removed
//   m_OnScore.Invoke(10);
//
// A delegate keeps its targets alive: remove handlers when their owner is disabled or destroyed.
namespace zemra {

// System.Delegate.
class DelegateBase : public Object {
  ZEMRA_CLASS(DelegateBase, Object)

 protected:
  DelegateBase() = default;
};

// System.MulticastDelegate: the invocation list, in subscription order.
class MulticastDelegate : public DelegateBase {
  ZEMRA_CLASS(MulticastDelegate, DelegateBase)

 public:
  struct Entry {
    Ref<Object> target;                         // null for a static function
    void* self = nullptr;                       // the target as the C++ type the method is called on
    alignas(16) unsigned char method[16] = {};  // the member or function pointer
    void (*invoker)() = nullptr;                // typed per signature and kind of callable

    // Same target object, same method.
    bool operator==(const Entry& other) const;
  };

  int32_t GetInvocationCount() const { return static_cast<int32_t>(m_Entries.size()); }
  // The targets, one reference per entry.
  void VisitReferences(ReferenceVisitor& visitor) const override;
  void DropReferences() override;
  const std::vector<Entry>& GetInvocationList() const { return m_Entries; }
  // Equal when both are null or both hold equal entries in the same order.
  static bool Equals(const MulticastDelegate* a, const MulticastDelegate* b);

 protected:
  MulticastDelegate() = default;
  static std::vector<Entry> CombineEntries(const MulticastDelegate& a, const MulticastDelegate& b);
  // Removes the last occurrence of value's whole list from entries; false when it does not occur.
  static bool RemoveLastOccurrence(std::vector<Entry>& entries, const MulticastDelegate& value);

  std::vector<Entry> m_Entries;
};

namespace detail {
// The class of a delegate signature: "System.Action`N" (void results) or "System.Func`N".
const ClassInfo* CreateDelegateClass(int32_t parameterCount, bool returnsVoid);

// A lambda as a delegate target: each one is its own object, so it is removed only by the same delegate.
template <class F>
class Closure final : public Object {
 public:
  explicit Closure(F callable) : callable(std::move(callable)) {}
  F callable;
};
}  // namespace detail

template <class Signature>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> final : public MulticastDelegate {
 public:
  using ThisClass = Delegate;

  static std::atomic<const ClassInfo*>& ZemraClassSlot() {
    static std::atomic<const ClassInfo*> slot{nullptr};
    return slot;
  }
  static const ClassInfo* StaticClass() {
    return detail::ClassRegistrar::GetOrCreate(ZemraClassSlot(), &MakeClass);
  }
  const ClassInfo* GetClass() const override { return StaticClass(); }

  // target may be of a class derived from the method's class.
  template <class T, class C>
  static Ref<Delegate> Create(T* target, R (C::*method)(A...)) {
    return Single(MakeEntry<C>(target, method));
  }
  template <class T, class C>
  static Ref<Delegate> Create(T* target, R (C::*method)(A...) const) {
    return Single(MakeEntry<C>(target, method));
  }
  static Ref<Delegate> Create(R (*function)(A...)) {
    Entry entry;
    std::memcpy(entry.method, &function, sizeof(function));
    entry.invoker = reinterpret_cast<void (*)()>(&InvokeFunction);
    return Single(std::move(entry));
  }
  template <class F>
  static Ref<Delegate> FromCallable(F callable) {
    auto closure = MakeRef<detail::Closure<F>>(std::move(callable));
    Entry entry;
    entry.self = closure.Get();
    entry.target = std::move(closure);
    entry.invoker = reinterpret_cast<void (*)()>(&InvokeClosure<F>);
    return Single(std::move(entry));
  }

  // a's handlers followed by b's; either may be null.
  static Ref<Delegate> Combine(Delegate* a, Delegate* b) {
    if (a == nullptr) return b;
    if (b == nullptr) return a;
    return FromEntries(CombineEntries(*a, *b));
  }
  // source without the last occurrence of value's handlers; null when nothing is left.
  static Ref<Delegate> Remove(Delegate* source, Delegate* value) {
    if (source == nullptr || value == nullptr) return source;
    std::vector<Entry> entries = source->m_Entries;
    if (!RemoveLastOccurrence(entries, *value)) return source;
    return entries.empty() ? nullptr : FromEntries(std::move(entries));
  }

  // Calls every handler in subscription order with the same arguments; the last handler's result is the
  // result. An exception from a handler ends the invocation.
  R Invoke(A... args) const {
    const Ref<Object> keepAlive = KeepAlive(const_cast<Delegate*>(this));
    const size_t count = m_Entries.size();
    for (size_t i = 0; i + 1 < count; ++i)
      Call(m_Entries[i], args...);
    return Call(m_Entries[count - 1], args...);
  }

 private:
  using Invoker = R (*)(const Entry&, A...);

  Delegate() = default;

  static R Call(const Entry& entry, A&... args) {
    return reinterpret_cast<Invoker>(entry.invoker)(entry, args...);
  }

  template <class C, class T, class M>
  static Entry MakeEntry(T* target, M method) {
    static_assert(kIsReferenceType<T> && std::is_base_of_v<C, T>, "delegate targets are managed objects");
    Entry entry;
    entry.target = ToObject(target);
    entry.self = static_cast<C*>(target);
    std::memcpy(entry.method, &method, sizeof(method));
    entry.invoker = reinterpret_cast<void (*)()>(&InvokeMember<C, M>);
    return entry;
  }

  template <class C, class M>
  static R InvokeMember(const Entry& entry, A... args) {
    M method;
    std::memcpy(&method, entry.method, sizeof(method));
    return (static_cast<C*>(entry.self)->*method)(args...);
  }
  static R InvokeFunction(const Entry& entry, A... args) {
    R (*function)(A...);
    std::memcpy(&function, entry.method, sizeof(function));
    return function(args...);
  }
  template <class F>
  static R InvokeClosure(const Entry& entry, A... args) {
    return static_cast<detail::Closure<F>*>(entry.self)->callable(args...);
  }

  static Ref<Delegate> Single(Entry entry) {
    Ref<Delegate> result(new Delegate());
    result->m_Entries.push_back(std::move(entry));
    return result;
  }
  static Ref<Delegate> FromEntries(std::vector<Entry>&& entries) {
    Ref<Delegate> result(new Delegate());
    result->m_Entries.swap(entries);
    return result;
  }
  static const ClassInfo* MakeClass() { return detail::CreateDelegateClass(sizeof...(A), std::is_void_v<R>); }
};

// A delegate of a member function, with the signature deduced.
template <class T, class C, class R, class... A>
Ref<Delegate<R(A...)>> MakeDelegate(T* target, R (C::*method)(A...)) {
  return Delegate<R(A...)>::Create(target, method);
}
template <class T, class C, class R, class... A>
Ref<Delegate<R(A...)>> MakeDelegate(T* target, R (C::*method)(A...) const) {
  return Delegate<R(A...)>::Create(target, method);
}

// A field-like event: subscribe with +=, unsubscribe with -=, raise with Invoke (nothing happens without
// subscribers). Meant for the thread that runs scripts. Register it in the reflect list like a Ref field, so
// that the collector sees the handlers it holds (a handler on its own owner is a cycle).
template <class Signature>
class Event {
 public:
  using DelegateType = Delegate<Signature>;

  Event& operator+=(const Ref<DelegateType>& handler) {
    m_Delegate = DelegateType::Combine(m_Delegate.Get(), handler.Get());
    return *this;
  }
  Event& operator-=(const Ref<DelegateType>& handler) {
    m_Delegate = DelegateType::Remove(m_Delegate.Get(), handler.Get());
    return *this;
  }
  template <class... Args>
  void Invoke(Args&&... args) const {
    const Ref<DelegateType> snapshot = m_Delegate;
    if (snapshot) snapshot->Invoke(std::forward<Args>(args)...);
  }
  bool IsEmpty() const { return !m_Delegate; }
  DelegateType* Get() const { return m_Delegate.Get(); }
  // Replaces every handler at once (null: none), as assigning the event inside its class does.
  Event& operator=(DelegateType* handlers) {
    m_Delegate = handlers;
    return *this;
  }
  void Clear() { m_Delegate.Reset(); }

 private:
  Ref<DelegateType> m_Delegate;
};

template <class Signature>
struct ManagedTypeTraits<Event<Signature>> {
  using Class = Delegate<Signature>;
  static constexpr bool kByRef = false;
};

}  // namespace zemra
