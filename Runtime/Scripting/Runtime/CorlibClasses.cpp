// The core library "mscorlib.dll": the classes the runtime itself provides, and its registration list.

#include "Runtime/Scripting/Runtime/Attribute.h"
#include "Runtime/Scripting/Runtime/Delegate.h"
#include "Runtime/Scripting/Runtime/Internal/RuntimeState.h"
#include "Runtime/Scripting/Runtime/ManagedThread.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/SystemType.h"

// The exception classes of the core library, parents first: (class, namespace).
#define ZEMRA_CORLIB_EXCEPTIONS(X)        \
  X(Exception, "System")                  \
  X(SystemException, "System")            \
  X(NullReferenceException, "System")     \
  X(IndexOutOfRangeException, "System")   \
  X(InvalidCastException, "System")       \
  X(InvalidOperationException, "System")  \
  X(NotSupportedException, "System")      \
  X(NotImplementedException, "System")    \
  X(ArithmeticException, "System")        \
  X(OverflowException, "System")          \
  X(OutOfMemoryException, "System")       \
  X(MemberAccessException, "System")      \
  X(MissingMemberException, "System")     \
  X(MissingMethodException, "System")     \
  X(SecurityException, "System.Security") \
  X(ArgumentException, "System")          \
  X(ArgumentNullException, "System")      \
  X(ArgumentOutOfRangeException, "System")

// The value types of the core library: (C++ type, managed name), all in namespace "System".
#define ZEMRA_CORLIB_VALUE_TYPES(X) \
  X(bool, "Boolean")                \
  X(char16_t, "Char")               \
  X(int8_t, "SByte")                \
  X(uint8_t, "Byte")                \
  X(int16_t, "Int16")               \
  X(uint16_t, "UInt16")             \
  X(int32_t, "Int32")               \
  X(uint32_t, "UInt32")             \
  X(int64_t, "Int64")               \
  X(uint64_t, "UInt64")             \
  X(float, "Single")                \
  X(double, "Double")               \
  X(zemra::IntPtr, "IntPtr")

#define ZEMRA_REFLECT_CORLIB_VALUE_TYPE(Type, Name) \
  ZEMRA_REFLECT_VALUE(Type, "System", Name) {}
ZEMRA_CORLIB_VALUE_TYPES(ZEMRA_REFLECT_CORLIB_VALUE_TYPE)
#undef ZEMRA_REFLECT_CORLIB_VALUE_TYPE

namespace zemra {

ZEMRA_REFLECT(Object, "System", "Object") {}
ZEMRA_REFLECT(ValueType, "System", "ValueType") {}
ZEMRA_REFLECT(Enum, "System", "Enum") {}
ZEMRA_REFLECT(String, "System", "String") {}
ZEMRA_REFLECT(ArrayBase, "System", "Array") {}
ZEMRA_REFLECT(Attribute, "System", "Attribute") {}
ZEMRA_REFLECT(SystemType, "System", "Type") {}
ZEMRA_REFLECT(DelegateBase, "System", "Delegate") {}
ZEMRA_REFLECT(MulticastDelegate, "System", "MulticastDelegate") {}
ZEMRA_REFLECT(ManagedThread, "System.Threading", "Thread") {}

#define ZEMRA_REFLECT_CORLIB_EXCEPTION(Class, Namespace) \
  ZEMRA_REFLECT(Class, Namespace, #Class) {}
ZEMRA_CORLIB_EXCEPTIONS(ZEMRA_REFLECT_CORLIB_EXCEPTION)
#undef ZEMRA_REFLECT_CORLIB_EXCEPTION

ZEMRA_REFLECT(OrvexException, "OrvexEngine", "OrvexException") {}

ZEMRA_REFLECT(IEnumerator, "System.Collections", "IEnumerator") {
  r.Method("MoveNext", &IEnumerator::MoveNext);
  r.Method("get_Current", &IEnumerator::GetCurrent);
  r.Method("Reset", &IEnumerator::Reset);
}

ZEMRA_REFLECT(IDisposable, "System", "IDisposable") {
  r.Method("Dispose", &IDisposable::Dispose);
}

// The enumerator behind every coroutine method; the angle brackets keep its name out of reach of lookups
// by a name written in code.
ZEMRA_REFLECT(IteratorEnumerator, "", "<Iterator>") {
  r.Implements<IEnumerator>().Implements<IDisposable>();
  r.Method("MoveNext", &IteratorEnumerator::MoveNext);
  r.Method("get_Current", &IteratorEnumerator::GetCurrent);
  r.Method("Reset", &IteratorEnumerator::Reset);
  r.Method("Dispose", &IteratorEnumerator::Dispose);
}

namespace detail {

std::atomic<const ClassInfo*>& VoidClassSlot() {
  static std::atomic<const ClassInfo*> slot{nullptr};
  return slot;
}

namespace {
// System.Void has no C++ values; it is described by hand.
void AddVoid(Image& image) {
  ClassDescription description;
  description.image = &image;
  description.names = {"System", "Void"};
  description.parent = ClassOf<ValueType>();
  description.typeCode = TypeKind::kVoid;
  description.typeAttributes = kTypePublic | kTypeSealed;
  description.isValueType = true;
  ClassRegistrar::Publish(*ClassRegistrar::Create(description), VoidClassSlot());
}
}  // namespace

void RegisterCorlibClasses(Image& image) {
  image.Add<Object>();
  image.Add<ValueType>();
  image.Add<Enum>();
  AddVoid(image);
#define ZEMRA_ADD_CORLIB_VALUE_TYPE(Type, Name) image.Add<Type>();
  ZEMRA_CORLIB_VALUE_TYPES(ZEMRA_ADD_CORLIB_VALUE_TYPE)
#undef ZEMRA_ADD_CORLIB_VALUE_TYPE
  image.Add<String>();
  image.Add<ArrayBase>();
  image.Add<Attribute>();
  image.Add<SystemType>();
  image.Add<DelegateBase>();
  image.Add<MulticastDelegate>();
#define ZEMRA_ADD_CORLIB_EXCEPTION(Class, Namespace) image.Add<Class>();
  ZEMRA_CORLIB_EXCEPTIONS(ZEMRA_ADD_CORLIB_EXCEPTION)
#undef ZEMRA_ADD_CORLIB_EXCEPTION
  image.Add<IEnumerator>();
  image.Add<IDisposable>();
  image.Add<IteratorEnumerator>();
  image.Add<ManagedThread>();
}

}  // namespace detail

}  // namespace zemra
