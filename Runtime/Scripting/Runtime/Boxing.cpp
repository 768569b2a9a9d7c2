#include "Runtime/Scripting/Runtime/Boxing.h"

#include <string>

#include "Runtime/Scripting/Runtime/Exception.h"

namespace zemra {

namespace {
const ClassInfo* UnderlyingClass(const ClassInfo* klass) {
  return klass->IsEnum() ? klass->GetElementClass() : klass;
}
}  // namespace

namespace detail {

bool HaveSameUnderlyingType(const ClassInfo* boxedClass, const ClassInfo* wantedClass) {
  if (boxedClass == nullptr || wantedClass == nullptr) return false;
  if (!boxedClass->IsEnum() && !wantedClass->IsEnum()) return false;
  return UnderlyingClass(boxedClass) == UnderlyingClass(wantedClass) &&
         boxedClass->GetValueSize() == wantedClass->GetValueSize();
}

void ThrowUnboxFailure(const Object* object, const ClassInfo* wantedClass) {
  if (object == nullptr) throw NullReferenceException();
  const ClassInfo* actual = object->GetClass();
  const std::string from = actual != nullptr ? actual->GetFullName() : std::string("?");
  const std::string to = wantedClass != nullptr ? wantedClass->GetFullName() : std::string("?");
  throw InvalidCastException(
      ("Cannot cast from source type '" + from + "' to destination type '" + to + "'.").c_str());
}

}  // namespace detail

}  // namespace zemra
