#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Scripting/Runtime/Ref.h"
#include "Runtime/Scripting/Runtime/String.h"

// The managed exception hierarchy as C++ classes. Exceptions are thrown by value and caught by class, as
// managed code throws and catches them:
//   throw zemra::ArgumentException("speed must be positive");
//   catch (const zemra::ArgumentException& e) { ... }
// RuntimeInvoke is the boundary: nothing thrown inside a managed call reaches the engine.
namespace zemra {

class Exception : public Object {
  ZEMRA_DETAIL_CLASS_BODY(Exception, Object)

 public:
  // Without a message: Message reports "Exception of type '<class>' was thrown.".
  Exception();
  // message is UTF-8; null sets no message.
  explicit Exception(const char* message);
  explicit Exception(Ref<String> message, Ref<Exception> innerException = nullptr);
  Exception(const char* message, Ref<Exception> innerException);
  Exception(const Exception&) = default;
  Exception& operator=(const Exception&) = default;
  ~Exception() override;

  virtual Ref<String> GetMessage() const;
  std::string GetMessageUtf8() const { return String::ToUtf8(GetMessage().Get()); }
  // The message as given (null when none).
  String* GetRawMessage() const { return m_Message.Get(); }
  void SetMessage(Ref<String> message) { m_Message = std::move(message); }
  void SetMessage(const char* message) { m_Message = String::FromUtf8(message); }
  Exception* GetInnerException() const { return m_InnerException.Get(); }

  // The managed calls active where the exception was made or first raised, innermost first, one line each:
  // "  at Namespace.Class.Method (System.Int32)\n". Empty outside managed calls.
  const std::string& GetStackTrace() const { return m_StackTrace; }
  // Records the current managed calls unless a stack trace is already there.
  void CaptureStackTraceIfEmpty();

  int32_t GetHResult() const { return m_HResult; }
  void SetHResult(int32_t result) { m_HResult = result; }

  // The full name of the class and the message: "System.ArgumentException: speed must be positive".
  std::string Describe() const;

  // Throws a copy of this exception with its dynamic type, so handlers catch it by class.
  [[noreturn]] virtual void Throw() const;
  // A heap copy with the same dynamic type (what RuntimeInvoke hands out for a caught exception).
  virtual Ref<Exception> Clone() const;

 private:
  Ref<String> m_Message;
  Ref<Exception> m_InnerException;
  std::string m_StackTrace;
  int32_t m_HResult = kDefaultHResult;

  static constexpr int32_t kDefaultHResult = -2146233088;  // COR_E_EXCEPTION
};

}  // namespace zemra

// What every exception class needs besides its class macro: throwing and cloning with its own dynamic type.
// Registration refuses an exception class without them (it would be caught and copied as its parent).
#define ZEMRA_EXCEPTION_METHODS(Class)                         \
 public:                                                       \
  [[noreturn]] void Throw() const override {                   \
    throw *this;                                               \
  }                                                            \
  ::zemra::Ref<::zemra::Exception> Clone() const override {    \
    return ::zemra::Ref<::zemra::Exception>(new Class(*this)); \
  }                                                            \
                                                               \
 private:

// In the body of an exception class that writes its own constructors. Exceptions stay copyable, because
// C++ throws them by value; a Ref may be taken only on a copy made by Clone (a caught exception is not on the
// managed heap).
#define ZEMRA_EXCEPTION_CLASS(Class, Parent) \
  ZEMRA_DETAIL_CLASS_BODY(Class, Parent)     \
  ZEMRA_EXCEPTION_METHODS(Class)

// The usual exception class: the parent's constructors, and a default constructor with a default message.
#define ZEMRA_EXCEPTION(Class, Parent, DefaultMessage) \
  ZEMRA_EXCEPTION_CLASS(Class, Parent)                 \
                                                       \
 public:                                               \
  using Parent::Parent;                                \
  Class() : Parent(DefaultMessage) {}                  \
                                                       \
 private:

namespace zemra {

class SystemException : public Exception {
  ZEMRA_EXCEPTION(SystemException, Exception, "System error.")
};

class NullReferenceException : public SystemException {
  ZEMRA_EXCEPTION(NullReferenceException, SystemException,
                  "Object reference not set to an instance of an object")
};

class IndexOutOfRangeException : public SystemException {
  ZEMRA_EXCEPTION(IndexOutOfRangeException, SystemException, "Array index is out of range.")
};

class InvalidCastException : public SystemException {
  ZEMRA_EXCEPTION(InvalidCastException, SystemException, "Cannot cast from source type to destination type.")
};

class InvalidOperationException : public SystemException {
  ZEMRA_EXCEPTION(InvalidOperationException, SystemException,
                  "Operation is not valid due to the current state of the object")
};

class NotSupportedException : public SystemException {
  ZEMRA_EXCEPTION(NotSupportedException, SystemException, "Operation is not supported.")
};

class NotImplementedException : public SystemException {
  ZEMRA_EXCEPTION(NotImplementedException, SystemException, "The requested feature is not implemented.")
};

class ArithmeticException : public SystemException {
  ZEMRA_EXCEPTION(ArithmeticException, SystemException, "Overflow or underflow in the arithmetic operation.")
};

class OverflowException : public ArithmeticException {
  ZEMRA_EXCEPTION(OverflowException, ArithmeticException, "Number overflow.")
};

class OutOfMemoryException : public SystemException {
  ZEMRA_EXCEPTION(OutOfMemoryException, SystemException, "Out of memory.")
};

class MemberAccessException : public SystemException {
  ZEMRA_EXCEPTION(MemberAccessException, SystemException, "Cannot access a class member.")
};

class MissingMemberException : public MemberAccessException {
  ZEMRA_EXCEPTION(MissingMemberException, MemberAccessException, "Cannot find the requested class member.")
};

class MissingMethodException : public MissingMemberException {
  ZEMRA_EXCEPTION(MissingMethodException, MissingMemberException, "Cannot find the requested method.")
};

class SecurityException : public SystemException {
  ZEMRA_EXCEPTION(SecurityException, SystemException, "A security error has been detected.")
};

// Argument exceptions carry the name of the parameter; Message adds it on a line of its own.
class ArgumentException : public SystemException {
  ZEMRA_EXCEPTION_CLASS(ArgumentException, SystemException)

 public:
  ArgumentException();
  explicit ArgumentException(const char* message, const char* paramName = nullptr);
  ArgumentException(const char* message, Ref<Exception> innerException);

  Ref<String> GetMessage() const override;
  String* GetParamName() const { return m_ParamName.Get(); }

 protected:
  void SetParamName(const char* paramName) { m_ParamName = String::FromUtf8(paramName); }

 private:
  Ref<String> m_ParamName;
};

// Constructed from the parameter name first, as the managed class is.
class ArgumentNullException : public ArgumentException {
  ZEMRA_EXCEPTION_CLASS(ArgumentNullException, ArgumentException)

 public:
  ArgumentNullException();
  explicit ArgumentNullException(const char* paramName, const char* message = nullptr);
};

class ArgumentOutOfRangeException : public ArgumentException {
  ZEMRA_EXCEPTION_CLASS(ArgumentOutOfRangeException, ArgumentException)

 public:
  ArgumentOutOfRangeException();
  explicit ArgumentOutOfRangeException(const char* paramName, const char* message = nullptr);
};

// The engine's own exception (OrvexEngine.OrvexException), raised for engine-state errors. It belongs to
// the engine's assembly: the engine image's registration list adds it.
class OrvexException : public Exception {
  ZEMRA_EXCEPTION_CLASS(OrvexException, Exception)

 public:
  static constexpr int32_t kHResult = -2147467261;  // E_POINTER, set by every constructor

  OrvexException();
  explicit OrvexException(const char* message);
  OrvexException(const char* message, Ref<Exception> innerException);
};

}  // namespace zemra
