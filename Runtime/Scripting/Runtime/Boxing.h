#pragma once

#include <cstring>
#include <type_traits>
#include <typeinfo>

#include "Runtime/Scripting/Runtime/ClassOf.h"

// Boxing: a value type stored in an object, as managed code does for object parameters, object[] elements
// and IEnumerator.Current. The boxed object's class is the value's class (System.Int32, a struct, an enum).
namespace zemra {

// System.ValueType: the base of every boxed value.
class ValueType : public Object {
  ZEMRA_CLASS(ValueType, Object)

 public:
  virtual void* GetData() = 0;
  virtual const void* GetData() const = 0;
  virtual const std::type_info& GetStoredType() const = 0;
};

// System.Enum: the base of boxed enumeration values.
class Enum : public ValueType {
  ZEMRA_CLASS(Enum, ValueType)
};

template <class V>
class Boxed final : public std::conditional_t<std::is_enum_v<V>, Enum, ValueType> {
 public:
  explicit Boxed(const V& value) : m_Value(value) {}

  const ClassInfo* GetClass() const override { return ClassOf<V>(); }
  void* GetData() override { return &m_Value; }
  const void* GetData() const override { return &m_Value; }
  const std::type_info& GetStoredType() const override { return typeid(V); }
  V& Value() { return m_Value; }
  const V& Value() const { return m_Value; }

 private:
  V m_Value;
};

template <class V>
Ref<Object> Box(const V& value) {
  static_assert(kIsValueType<V>, "only value types are boxed");
  return Ref<Object>(new Boxed<V>(value));
}

namespace detail {
// An enumeration value unboxes as its underlying type and the other way round.
bool HaveSameUnderlyingType(const ClassInfo* boxedClass, const ClassInfo* wantedClass);
[[noreturn]] void ThrowUnboxFailure(const Object* object, const ClassInfo* wantedClass);
}  // namespace detail

// The value in a box. System.NullReferenceException for null, System.InvalidCastException for another type.
template <class V>
V Unbox(const Object* object) {
  static_assert(kIsValueType<V>, "only value types are unboxed");
  if (const auto* exact = dynamic_cast<const Boxed<V>*>(object)) return exact->Value();
  const auto* boxed = dynamic_cast<const ValueType*>(object);
  if (boxed != nullptr && detail::HaveSameUnderlyingType(boxed->GetClass(), ClassOf<V>())) {
    V value;
    std::memcpy(&value, boxed->GetData(), sizeof(V));
    return value;
  }
  detail::ThrowUnboxFailure(object, ClassOf<V>());
}

}  // namespace zemra
