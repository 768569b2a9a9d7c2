#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/InvokeArgument.h"

namespace zemra {

// A method of a managed class: name, parameter and return types, static or not, and an invoke thunk that
// takes one typed argument per parameter (InvokeArgument):
//   value parameters (numbers, bools, enums, structs) and "T&" parameters: a value of exactly that class;
//   reference parameters: an object (or null) of the parameter's class.
// An argument of the wrong kind raises System.ArgumentException naming its parameter; an object of the wrong
// class System.InvalidCastException. The result is the returned object, a returned value boxed, or null for
// void.
class MethodInfo {
 public:
  using Thunk = Ref<Object> (*)(const MethodInfo& method, Object* target, const InvokeArgument* arguments);
  // The engine's per-frame path for a parameterless instance method that returns nothing: no argument, no
  // result, no class check (the caller checked the target's class when it cached the method).
  using PreparedThunk = void (*)(const MethodInfo& method, Object* target);

  struct Signature {
    std::vector<TypeResolver> parameters;
    TypeResolver returnType = nullptr;
    bool isStatic = false;
    bool returnsEnumerator = false;
  };

  MethodInfo(std::string name, const ClassInfo* declaringClass, Signature signature, Thunk thunk,
             PreparedThunk preparedThunk, const void* callable, size_t callableSize);
  MethodInfo(const MethodInfo&) = delete;
  MethodInfo& operator=(const MethodInfo&) = delete;

  const char* GetName() const { return m_Name.c_str(); }
  const ClassInfo* GetDeclaringClass() const { return m_DeclaringClass; }
  int32_t GetParameterCount() const { return static_cast<int32_t>(m_Signature.parameters.size()); }
  // Null at or beyond the count, or while the parameter's class is not registered.
  const TypeInfo* GetParameterType(int32_t index) const;
  const TypeInfo* GetReturnType() const { return m_Signature.returnType(); }
  bool IsStatic() const { return m_Signature.isStatic; }
  bool IsInstance() const { return !m_Signature.isStatic; }
  // Whether the method returns an IEnumerator (a coroutine).
  bool ReturnsEnumerator() const { return m_Signature.returnsEnumerator; }
  bool HasAttribute(const ClassInfo* attributeClass) const { return m_Attributes.Has(attributeClass); }
  const AttributeList& GetAttributeList() const { return m_Attributes; }
  AttributeList& EditAttributeList() { return m_Attributes; }

  // "Namespace.Class.Method (System.Int32,System.String)": the text of one stack-trace frame.
  std::string GetDisplayName() const;

  // The method that runs for an object of objectClass: the override with the same name and parameter
  // types nearest to objectClass, or this method.
  const MethodInfo* FindOverride(const ClassInfo* objectClass) const;

  // Calls the method with exactly GetParameterCount arguments. Managed exceptions propagate; RuntimeInvoke
  // is the boundary that catches them (and checks the count).
  Ref<Object> Invoke(Object* target, const InvokeArgument* arguments) const {
    return m_Thunk(*this, target, arguments);
  }
  // Calls a parameterless instance method on a target of its class, checking neither; a result is dropped.
  void InvokePrepared(Object* target) const { m_PreparedThunk(*this, target); }

  // The callable the thunk was made for (reflect lists only).
  const unsigned char* GetCallableBytes() const { return m_Callable; }

 private:
  bool HasSameParameters(const MethodInfo& other) const;

  std::string m_Name;
  const ClassInfo* m_DeclaringClass;
  Signature m_Signature;
  Thunk m_Thunk;
  PreparedThunk m_PreparedThunk;
  AttributeList m_Attributes;
  alignas(16) unsigned char m_Callable[16] = {};
};

namespace detail {
// Where a registered method's code starts (reflect lists call it), so that stack traces find the method on
// the native stack however it was called. Null code (a virtual member) is not recorded.
void RegisterMethodCode(const void* code, const MethodInfo* method);

// The code address of a function or non-virtual member function pointer; null for a virtual member, whose
// pointer holds a table offset instead.
template <class F>
const void* CodeAddressOf(F callable) {
  if constexpr (std::is_member_function_pointer_v<F>) {
    // The Itanium C++ ABI's member pointer: {function or table offset, this adjustment}. On ARM the
    // virtual flag is bit 0 of the adjustment, elsewhere bit 0 of the first word.
    struct Representation {
      uintptr_t pointer;
      ptrdiff_t adjustment;
    };
    static_assert(sizeof(F) == sizeof(Representation));
    Representation bits;
    std::memcpy(&bits, &callable, sizeof(bits));
#if defined(__arm__) || defined(__aarch64__)
    const bool isVirtual = (bits.adjustment & 1) != 0;
#else
    const bool isVirtual = (bits.pointer & 1) != 0;
#endif
    return isVirtual ? nullptr : reinterpret_cast<const void*>(bits.pointer);
  } else {
    return reinterpret_cast<const void*>(callable);
  }
}
}  // namespace detail

}  // namespace zemra
