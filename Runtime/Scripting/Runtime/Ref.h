#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "Runtime/Scripting/Runtime/Object.h"

namespace zemra {

// True for managed reference types: classes rooted at Object and interfaces.
template <class T>
inline constexpr bool kIsReferenceType =
    std::is_base_of_v<Object, std::remove_cv_t<T>> || std::is_base_of_v<Interface, std::remove_cv_t<T>>;

// The object behind a class or interface pointer.
template <class T>
Object* ToObject(T* pointer) noexcept {
  static_assert(kIsReferenceType<T>, "only managed classes and interfaces are reference counted");
  using Plain = std::remove_cv_t<T>;
  Plain* plain = const_cast<Plain*>(pointer);
  if constexpr (std::is_base_of_v<Object, Plain>) {
    return plain;
  } else {
    return plain != nullptr ? plain->AsObject() : nullptr;
  }
}

// An owning reference: keeps the object alive while it holds it. Built from a raw pointer it adds a
// reference (a borrowed T* may be turned into a Ref at any time); Adopt takes over one already counted.
template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  Ref(T* pointer) noexcept : m_Pointer(pointer) { RetainPointer(); }
  Ref(const Ref& other) noexcept : m_Pointer(other.m_Pointer) { RetainPointer(); }
  Ref(Ref&& other) noexcept : m_Pointer(std::exchange(other.m_Pointer, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) noexcept : m_Pointer(other.Get()) {
    RetainPointer();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(Ref<U>&& other) noexcept : m_Pointer(other.Detach()) {}
  ~Ref() { ReleasePointer(); }

  // Copy-and-swap: the old object is released last, so self-assignment and an old object whose
  // destructor reaches this reference are both safe.
  Ref& operator=(Ref other) noexcept {
    Swap(other);
    return *this;
  }

  // Takes over a reference the caller already counted.
  static Ref Adopt(T* pointer) noexcept {
    Ref result;
    result.m_Pointer = pointer;
    return result;
  }
  // Gives up the reference without releasing it.
  T* Detach() noexcept { return std::exchange(m_Pointer, nullptr); }

  T* Get() const noexcept { return m_Pointer; }
  T* operator->() const noexcept { return m_Pointer; }
  T& operator*() const noexcept { return *m_Pointer; }
  explicit operator bool() const noexcept { return m_Pointer != nullptr; }
  void Reset() noexcept { Ref().Swap(*this); }
  void Swap(Ref& other) noexcept { std::swap(m_Pointer, other.m_Pointer); }

 private:
  void RetainPointer() const noexcept {
    if (m_Pointer != nullptr) ToObject(m_Pointer)->Retain();
  }
  void ReleasePointer() const noexcept {
    if (m_Pointer != nullptr) ToObject(m_Pointer)->Release();
  }

  T* m_Pointer = nullptr;
};

// Identity comparison: two references are equal when they name the same object.
template <class T, class U>
bool operator==(const Ref<T>& a, const Ref<U>& b) noexcept {
  return ToObject(a.Get()) == ToObject(b.Get());
}
template <class T, class U>
bool operator==(const Ref<T>& a, U* b) noexcept {
  return ToObject(a.Get()) == ToObject(b);
}
template <class T>
bool operator==(const Ref<T>& a, std::nullptr_t) noexcept {
  return a.Get() == nullptr;
}

template <class T, class... Args>
Ref<T> MakeRef(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

// A reference that keeps object alive across a call that may drop its other owners. An object off the managed
// heap (on the stack, a thrown exception) or one nobody owns yet (count 0) is not referenced, so it is never
// freed from here.
inline Ref<Object> KeepAlive(Object* object) noexcept {
  return object != nullptr && object->IsOnManagedHeap() && object->GetRefCount() > 0 ? Ref<Object>(object)
                                                                                     : Ref<Object>();
}

namespace detail {
// Shared between an object and its weak references; outlives the object while weak references remain.
WeakBlock* AcquireWeakBlock(const Object* object);
void RetainWeakBlock(WeakBlock* block) noexcept;
void ReleaseWeakBlock(WeakBlock* block) noexcept;
// Adds a strong reference to the block's object when it is still alive; false once it died.
bool TryRetainWeakTarget(WeakBlock* block) noexcept;
}  // namespace detail

// A non-owning reference that knows when its object died: Lock gives a Ref, or null once the last owner
// released it. Use it for back-links that would otherwise form a reference cycle.
template <class T>
class WeakRef {
 public:
  WeakRef() noexcept = default;
  WeakRef(T* pointer)
      : m_Pointer(pointer), m_Block(pointer ? detail::AcquireWeakBlock(ToObject(pointer)) : nullptr) {}
  WeakRef(const Ref<T>& strong) : WeakRef(strong.Get()) {}
  WeakRef(const WeakRef& other) noexcept : m_Pointer(other.m_Pointer), m_Block(other.m_Block) {
    if (m_Block != nullptr) detail::RetainWeakBlock(m_Block);
  }
  WeakRef(WeakRef&& other) noexcept
      : m_Pointer(std::exchange(other.m_Pointer, nullptr)), m_Block(std::exchange(other.m_Block, nullptr)) {}
  ~WeakRef() {
    if (m_Block != nullptr) detail::ReleaseWeakBlock(m_Block);
  }
  WeakRef& operator=(WeakRef other) noexcept {
    std::swap(m_Pointer, other.m_Pointer);
    std::swap(m_Block, other.m_Block);
    return *this;
  }

  Ref<T> Lock() const noexcept {
    if (m_Block == nullptr || !detail::TryRetainWeakTarget(m_Block)) return nullptr;
    return Ref<T>::Adopt(m_Pointer);
  }
  void Reset() noexcept { WeakRef().Swap(*this); }
  void Swap(WeakRef& other) noexcept {
    std::swap(m_Pointer, other.m_Pointer);
    std::swap(m_Block, other.m_Block);
  }

 private:
  T* m_Pointer = nullptr;
  detail::WeakBlock* m_Block = nullptr;
};

}  // namespace zemra
