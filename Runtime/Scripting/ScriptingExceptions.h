#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace zemra {
class FieldInfo;
class Object;
}  // namespace zemra

// Errors raised from native code into the calling script as managed exceptions. Every raise formats its
// message printf-style into a 5120-byte buffer (longer text is cut to 5119 bytes), creates the exception
// with its message and throws it into the managed caller, unwinding the native frames in between: native
// code on that path must hold nothing that a thrown exception would leak. None returns.
namespace Scripting {

inline constexpr int kExceptionMessageBufferSize = 5120;

// An exception of a core-library class (namespace and name, "System", "ArgumentException").
[[noreturn]] void RaiseManagedExceptionOfClass(const char* nameSpace, const char* name, const char* format,
                                               ...) __attribute__((format(printf, 3, 4)));
// System.NullReferenceException with an empty message; the wrapper is not used.
[[noreturn]] void RaiseNullException(const zemra::Object* wrapper);
[[noreturn]] void RaiseNullExceptionObject(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The value when it is not null (not 0); otherwise System.NullReferenceException "(null)".
template <class T>
T* RequireNonNull(T* value) {
  if (value == nullptr) RaiseNullExceptionObject("(null)");
  return value;
}
int32_t RequireNonNull(int32_t value);

// "Unsupported enum type '<enumeration class>' used for field '<field>' in class '<declaring class>'".
void UnsupportedEnumTypeMessage(std::string& message, const zemra::FieldInfo* field);

namespace Internal {
// The message of a raise: the format filled, cut to the buffer.
std::string FormatExceptionMessage(const char* format, va_list arguments);
[[noreturn]] void RaiseCorlibException(const char* nameSpace, const char* name, const std::string& message);
}  // namespace Internal

}  // namespace Scripting
