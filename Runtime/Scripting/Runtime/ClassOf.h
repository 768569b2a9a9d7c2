#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "Runtime/Scripting/Runtime/ClassInfo.h"

// Maps C++ types to managed classes: managed classes and interfaces through their ZEMRA_CLASS /
// ZEMRA_INTERFACE statics, value types (numbers, structs, enums) through ZEMRA_VALUE_TYPE.
namespace zemra {

// System.IntPtr: a native address or handle as a managed value.
struct IntPtr {
  intptr_t value = 0;
};

template <class T>
struct ValueTypeTraits {
  static constexpr bool kDeclared = false;
};

template <class T>
inline constexpr bool kIsValueType = ValueTypeTraits<std::remove_cv_t<T>>::kDeclared;

template <class>
inline constexpr bool kAlwaysFalse = false;

namespace detail {
std::atomic<const ClassInfo*>& VoidClassSlot();
}  // namespace detail

// The registered class of T; null while it is not registered.
template <class T>
const ClassInfo* ClassOf() {
  using Plain = std::remove_cv_t<T>;
  if constexpr (std::is_void_v<Plain>) {
    return detail::VoidClassSlot().load(std::memory_order_acquire);
  } else if constexpr (kIsValueType<Plain>) {
    return ValueTypeTraits<Plain>::Slot().load(std::memory_order_acquire);
  } else if constexpr (kIsReferenceType<Plain>) {
    static_assert(std::is_same_v<typename Plain::ThisClass, Plain>,
                  "this class lacks ZEMRA_CLASS / ZEMRA_INTERFACE in its body");
    return Plain::StaticClass();
  } else {
    static_assert(kAlwaysFalse<T>, "no managed class for this C++ type: declare it with ZEMRA_VALUE_TYPE");
  }
}

// The type code of a value type's class.
template <class V>
constexpr TypeKind ValueTypeCode() {
  if constexpr (std::is_same_v<V, bool>)
    return TypeKind::kBoolean;
  else if constexpr (std::is_same_v<V, char16_t>)
    return TypeKind::kChar;
  else if constexpr (std::is_same_v<V, int8_t>)
    return TypeKind::kSByte;
  else if constexpr (std::is_same_v<V, uint8_t>)
    return TypeKind::kByte;
  else if constexpr (std::is_same_v<V, int16_t>)
    return TypeKind::kInt16;
  else if constexpr (std::is_same_v<V, uint16_t>)
    return TypeKind::kUInt16;
  else if constexpr (std::is_same_v<V, int32_t>)
    return TypeKind::kInt32;
  else if constexpr (std::is_same_v<V, uint32_t>)
    return TypeKind::kUInt32;
  else if constexpr (std::is_same_v<V, int64_t>)
    return TypeKind::kInt64;
  else if constexpr (std::is_same_v<V, uint64_t>)
    return TypeKind::kUInt64;
  else if constexpr (std::is_same_v<V, float>)
    return TypeKind::kSingle;
  else if constexpr (std::is_same_v<V, double>)
    return TypeKind::kDouble;
  else if constexpr (std::is_same_v<V, IntPtr>)
    return TypeKind::kIntPtr;
  else
    return TypeKind::kValueType;
}

// How a C++ parameter, field or result type appears to the runtime: the C++ type that names its class
// (Class) and whether it is passed by reference ("T&"). Specialised for special results (Iterator).
template <class P>
struct ManagedTypeTraits {
  using Decayed = std::remove_cvref_t<P>;
  static constexpr bool kIsValueReference =
      std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> && kIsValueType<Decayed>;
  using Class = Decayed;
  static constexpr bool kByRef = kIsValueReference;
};
template <class U>
struct ManagedTypeTraits<U*> {
  static_assert(kIsReferenceType<U>, "raw pointers are only passed for managed classes (borrowed)");
  using Class = std::remove_cv_t<U>;
  static constexpr bool kByRef = false;
};
template <class U>
struct ManagedTypeTraits<Ref<U>> {
  using Class = U;
  static constexpr bool kByRef = false;
};
template <class U>
struct ManagedTypeTraits<const Ref<U>&> : ManagedTypeTraits<Ref<U>> {};
template <class U>
struct ManagedTypeTraits<Ref<U>&&> : ManagedTypeTraits<Ref<U>> {};
template <class U>
struct ManagedTypeTraits<Ref<U>&> {
  static_assert(kAlwaysFalse<U>, "reference parameters of reference types (ref object) are not supported");
};

// The type descriptor of a C++ parameter, field or result type (a TypeResolver); null while unregistered.
template <class P>
const TypeInfo* TypeOf() {
  using Traits = ManagedTypeTraits<P>;
  const ClassInfo* klass = ClassOf<typename Traits::Class>();
  if (klass == nullptr) return nullptr;
  return Traits::kByRef ? klass->GetByRefType() : klass->GetType();
}

// The managed "as": the object as a T, or null when it is null or not a T.
template <class T>
T* As(Object* object) {
  static_assert(kIsReferenceType<T>);
  if (object == nullptr) return nullptr;
  if constexpr (std::is_same_v<T, Object>) {
    return object;
  } else if constexpr (std::is_base_of_v<Object, T>) {
    const ClassInfo* wanted = ClassOf<T>();
    const ClassInfo* actual = object->GetClass();
    // Registered classes mirror their C++ bases (ZEMRA_CLASS checks it), so the class test is enough.
    if (wanted != nullptr && actual != nullptr)
      return actual->IsSubclassOf(wanted) ? static_cast<T*>(object) : nullptr;
    return dynamic_cast<T*>(object);
  } else {
    return dynamic_cast<T*>(object);
  }
}

}  // namespace zemra

// After a value type (struct or enum), at global scope: ZEMRA_VALUE_TYPE(OrvexEngine::Vector3).
// Pair it with one ZEMRA_REFLECT_VALUE in a .cpp (Reflect.h).
#define ZEMRA_VALUE_TYPE(Type)                                     \
  template <>                                                      \
  struct zemra::ValueTypeTraits<Type> {                            \
    static constexpr bool kDeclared = true;                        \
    static std::atomic<const ::zemra::ClassInfo*>& Slot() {        \
      static std::atomic<const ::zemra::ClassInfo*> slot{nullptr}; \
      return slot;                                                 \
    }                                                              \
    static ::zemra::ClassNames Names();                            \
    static void Reflect(::zemra::ClassBuilder<Type>& r);           \
  }

ZEMRA_VALUE_TYPE(bool);
ZEMRA_VALUE_TYPE(char16_t);
ZEMRA_VALUE_TYPE(int8_t);
ZEMRA_VALUE_TYPE(uint8_t);
ZEMRA_VALUE_TYPE(int16_t);
ZEMRA_VALUE_TYPE(uint16_t);
ZEMRA_VALUE_TYPE(int32_t);
ZEMRA_VALUE_TYPE(uint32_t);
ZEMRA_VALUE_TYPE(int64_t);
ZEMRA_VALUE_TYPE(uint64_t);
ZEMRA_VALUE_TYPE(float);
ZEMRA_VALUE_TYPE(double);
ZEMRA_VALUE_TYPE(zemra::IntPtr);
