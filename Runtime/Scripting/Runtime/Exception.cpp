#include "Runtime/Scripting/Runtime/Exception.h"

#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/Internal/RuntimeState.h"

namespace zemra {

Exception::Exception() {
  CaptureStackTraceIfEmpty();
}

Exception::Exception(const char* message) : m_Message(String::FromUtf8(message)) {
  CaptureStackTraceIfEmpty();
}

Exception::Exception(Ref<String> message, Ref<Exception> innerException)
    : m_Message(std::move(message)), m_InnerException(std::move(innerException)) {
  CaptureStackTraceIfEmpty();
}

Exception::Exception(const char* message, Ref<Exception> innerException)
    : Exception(String::FromUtf8(message), std::move(innerException)) {}

Exception::~Exception() = default;

Ref<String> Exception::GetMessage() const {
  if (m_Message) return m_Message;
  const ClassInfo* klass = GetClass();
  const std::string name = klass != nullptr ? klass->GetFullName() : std::string("System.Exception");
  return String::FromUtf8("Exception of type '" + name + "' was thrown.");
}

void Exception::CaptureStackTraceIfEmpty() {
  if (m_StackTrace.empty()) m_StackTrace = detail::FormatCurrentStackTrace();
}

std::string Exception::Describe() const {
  const ClassInfo* klass = GetClass();
  std::string text = klass != nullptr ? klass->GetFullName() : std::string("System.Exception");
  const std::string message = GetMessageUtf8();
  if (!message.empty()) text += ": " + message;
  return text;
}

void Exception::Throw() const {
  throw *this;
}

Ref<Exception> Exception::Clone() const {
  return Ref<Exception>(new Exception(*this));
}

ArgumentException::ArgumentException() : SystemException("Value does not fall within the expected range.") {}

ArgumentException::ArgumentException(const char* message, const char* paramName)
    : SystemException(message), m_ParamName(String::FromUtf8(paramName)) {}

ArgumentException::ArgumentException(const char* message, Ref<Exception> innerException)
    : SystemException(message, std::move(innerException)) {}

Ref<String> ArgumentException::GetMessage() const {
  Ref<String> message = Exception::GetMessage();
  if (!m_ParamName || m_ParamName->GetLength() == 0) return message;
  return String::FromUtf8(message->ToUtf8() + "\nParameter name: " + m_ParamName->ToUtf8());
}

ArgumentNullException::ArgumentNullException() : ArgumentException("Argument cannot be null.") {}

ArgumentNullException::ArgumentNullException(const char* paramName, const char* message)
    : ArgumentException(message != nullptr ? message : "Argument cannot be null.", paramName) {}

ArgumentOutOfRangeException::ArgumentOutOfRangeException() : ArgumentException("Argument is out of range.") {}

ArgumentOutOfRangeException::ArgumentOutOfRangeException(const char* paramName, const char* message)
    : ArgumentException(message != nullptr ? message : "Argument is out of range.", paramName) {}

OrvexException::OrvexException() : Exception("An Orvex runtime error occurred.") {
  SetHResult(kHResult);
}

OrvexException::OrvexException(const char* message) : Exception(message) {
  SetHResult(kHResult);
}

OrvexException::OrvexException(const char* message, Ref<Exception> innerException)
    : Exception(message, std::move(innerException)) {
  SetHResult(kHResult);
}

}  // namespace zemra
