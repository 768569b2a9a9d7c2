#include "Runtime/Scripting/Runtime/MethodInfo.h"

#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Scripting/Runtime/Exception.h"

namespace zemra {

namespace {
std::string ClassNameOf(const Object* object) {
  const ClassInfo* klass = object != nullptr ? object->GetClass() : nullptr;
  return klass != nullptr ? klass->GetFullName() : std::string("?");
}

std::string MethodNameOf(const MethodInfo& method) {
  const ClassInfo* klass = method.GetDeclaringClass();
  return (klass != nullptr ? klass->GetFullName() + "." : std::string()) + method.GetName();
}
}  // namespace

MethodInfo::MethodInfo(std::string name, const ClassInfo* declaringClass, Signature signature, Thunk thunk,
                       PreparedThunk preparedThunk, const void* callable, size_t callableSize)
    : m_Name(std::move(name)),
      m_DeclaringClass(declaringClass),
      m_Signature(std::move(signature)),
      m_Thunk(thunk),
      m_PreparedThunk(preparedThunk) {
  ORVEX_ASSERT(callableSize <= sizeof(m_Callable));
  std::memcpy(m_Callable, callable, callableSize);
}

const TypeInfo* MethodInfo::GetParameterType(int32_t index) const {
  if (index < 0 || index >= GetParameterCount()) return nullptr;
  return m_Signature.parameters[size_t(index)]();
}

std::string MethodInfo::GetDisplayName() const {
  std::string text = MethodNameOf(*this) + " (";
  for (int32_t i = 0; i < GetParameterCount(); ++i) {
    if (i > 0) text += ',';
    const TypeInfo* type = GetParameterType(i);
    text += type != nullptr ? type->GetName() : std::string("?");
  }
  return text + ")";
}

bool MethodInfo::HasSameParameters(const MethodInfo& other) const {
  if (GetParameterCount() != other.GetParameterCount()) return false;
  for (int32_t i = 0; i < GetParameterCount(); ++i)
    if (GetParameterType(i) != other.GetParameterType(i)) return false;
  return true;
}

const MethodInfo* MethodInfo::FindOverride(const ClassInfo* objectClass) const {
  if (IsStatic() || objectClass == nullptr || !objectClass->IsSubclassOf(m_DeclaringClass)) return this;
  for (const ClassInfo* klass = objectClass; klass != nullptr && klass != m_DeclaringClass;
       klass = klass->GetParent()) {
    for (const MethodInfo* method : klass->GetMethods())
      if (method->IsInstance() && m_Name == method->GetName() && HasSameParameters(*method)) return method;
  }
  return this;
}

namespace detail {

void ThrowBadTarget(const MethodInfo& method, const Object* target) {
  if (target == nullptr) throw NullReferenceException();
  throw InvalidCastException(("Method '" + MethodNameOf(method) +
                              "' cannot be called on an object of class '" + ClassNameOf(target) + "'.")
                                 .c_str());
}

void ThrowBadArgument(const MethodInfo& method, int32_t index, const Object* argument) {
  const std::string position = "argument " + std::to_string(index) + " of '" + MethodNameOf(method) + "'";
  if (argument == nullptr) throw ArgumentNullException(nullptr, ("Missing " + position + ".").c_str());
  throw InvalidCastException(
      ("An object of class '" + ClassNameOf(argument) + "' cannot be " + position + ".").c_str());
}

void ReportUnregisteredMessageMethod(const ClassInfo& klass, const char* method) {
  for (const MethodInfo* registered : klass.GetMethods())
    if (std::strcmp(registered->GetName(), method) == 0) return;
  ErrorString("Script class '" + klass.GetFullName() + "' declares the engine message method '" + method +
              "' but its reflect list does not register it, so the engine would never call it.");
}

void ThrowArgumentKindMismatch(const MethodInfo& method, int32_t index, const InvokeArgument& argument) {
  const TypeInfo* parameter = method.GetParameterType(index);
  const std::string expected = parameter != nullptr ? parameter->GetName() : std::string("?");
  const std::string given = argument.IsValue() ? "a value of " + argument.valueClass->GetFullName()
                                               : std::string("an object reference");
  const std::string name = "arg" + std::to_string(index);
  throw ArgumentException(("Parameter " + name + " of '" + method.GetDisplayName() + "' takes " + expected +
                           " but was given " + given + ".")
                              .c_str(),
                          name.c_str());
}

}  // namespace detail

}  // namespace zemra
