#pragma once

#include <array>
#include <cstddef>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {

// One argument of a managed call (RuntimeInvoke): a value, with the class of the value it points at, or an
// object reference. The kind travels with the argument, so the runtime refuses an argument whose kind does
// not fit the parameter instead of reading it as something it is not.
struct InvokeArgument {
  // The class of the value at pointer; null when the argument is an object reference.
  const ClassInfo* valueClass = nullptr;
  // The value's address ("T&" parameters are written through it), or the object itself (null: a null
  // reference).
  void* pointer = nullptr;

  bool IsValue() const { return valueClass != nullptr; }

  static InvokeArgument Reference(Object* object) { return {nullptr, object}; }
  // A value of a registered value class held elsewhere (it must outlive the call).
  static InvokeArgument Value(const ClassInfo* valueClass, void* data) { return {valueClass, data}; }
};

// Arg(x) makes the argument of a C++ value: a managed value (passed by address, so "T&" parameters write to
// it), a managed object (borrowed or Ref) or nullptr.
template <class V>
requires kIsValueType<V> InvokeArgument Arg(V& value) {
  return InvokeArgument::Value(ClassOf<V>(), const_cast<std::remove_cv_t<V>*>(&value));
}
template <class T>
requires kIsReferenceType<T> InvokeArgument Arg(T* object) {
  return InvokeArgument::Reference(ToObject(object));
}
template <class T>
InvokeArgument Arg(const Ref<T>& object) {
  return InvokeArgument::Reference(ToObject(object.Get()));
}
inline InvokeArgument Arg(std::nullptr_t) {
  return InvokeArgument::Reference(nullptr);
}

// The arguments of one call: auto arguments = zemra::Args(amount, name); RuntimeInvoke(..., arguments, ...).
template <class... A>
std::array<InvokeArgument, sizeof...(A)> Args(A&&... values) {
  return {Arg(values)...};
}

}  // namespace zemra
