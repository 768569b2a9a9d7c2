#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstdarg>
#include <cstdio>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/FieldInfo.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"

namespace Scripting {

namespace Internal {

std::string FormatExceptionMessage(const char* format, va_list arguments) {
  char buffer[kExceptionMessageBufferSize];
  vsnprintf(buffer, sizeof(buffer), format, arguments);
  return std::string(buffer);
}

void RaiseCorlibException(const char* nameSpace, const char* name, const std::string& message) {
  zemra::Ref<zemra::Exception> exception = zemra::ScriptRuntime::ExceptionFromName(
      zemra::ScriptRuntime::CorlibImage(), nameSpace, name, message.c_str());
  // A class the core library lacks raises System.NullReferenceException, as the runtime does for null.
  zemra::ScriptRuntime::RaiseException(exception.Get());
}

}  // namespace Internal

#define ORVEX_RAISE_FORMATTED(nameSpace, name)                                     \
  va_list arguments;                                                               \
  va_start(arguments, format);                                                     \
  const std::string message = Internal::FormatExceptionMessage(format, arguments); \
  va_end(arguments);                                                               \
  Internal::RaiseCorlibException(nameSpace, name, message)

void RaiseManagedExceptionOfClass(const char* nameSpace, const char* name, const char* format, ...) {
  ORVEX_RAISE_FORMATTED(nameSpace, name);
}

void RaiseNullException(const zemra::Object* /*wrapper*/) {
  Internal::RaiseCorlibException("System", "NullReferenceException", std::string());
}

void RaiseNullExceptionObject(const char* format, ...) {
  ORVEX_RAISE_FORMATTED("System", "NullReferenceException");
}

void RaiseOutOfRangeException(const char* format, ...) {
  ORVEX_RAISE_FORMATTED("System", "IndexOutOfRangeException");
}

void RaiseArgumentException(const char* format, ...) {
  ORVEX_RAISE_FORMATTED("System", "ArgumentException");
}

void RaiseSecurityException(const char* format, ...) {
  ORVEX_RAISE_FORMATTED("System.Security", "SecurityException");
}

#undef ORVEX_RAISE_FORMATTED

int32_t RequireNonNull(int32_t value) {
  if (value == 0) RaiseNullExceptionObject("(null)");
  return value;
}

void UnsupportedEnumTypeMessage(std::string& message, const zemra::FieldInfo* field) {
  const zemra::TypeInfo* type = field != nullptr ? field->GetType() : nullptr;
  const zemra::ClassInfo* enumClass = type != nullptr ? type->GetClass() : nullptr;
  const zemra::ClassInfo* declaringClass = field != nullptr ? field->GetParent() : nullptr;
  message = FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'",
                         enumClass != nullptr ? enumClass->GetFullName().c_str() : "",
                         field != nullptr ? field->GetName() : "",
                         declaringClass != nullptr ? declaringClass->GetName() : "");
}

}  // namespace Scripting
