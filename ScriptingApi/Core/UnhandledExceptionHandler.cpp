#include "ScriptingApi/Core/UnhandledExceptionHandler.h"

#include <atomic>
#include <string>

#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Core/Debug.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<void()> s_NativeHandler(
    "OrvexEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler()");

constexpr const char* kUnhandledTitle = "Unhandled Exception: ";
constexpr const char* kInnerTitle = "Inner Exception: ";

std::atomic<bool> g_Registered{false};

// The exception's text form: type and message, then its stack trace.
std::string ExceptionText(const zemra::Exception& exception) {
  std::string text = exception.Describe();
  if (!exception.GetStackTrace().empty()) text += "\n" + exception.GetStackTrace();
  return text;
}
}  // namespace

void UnhandledExceptionHandler::RegisterUECatcher() {
  // The script runtime reports unhandled exceptions to this class directly; registering marks it ready.
  g_Registered.store(true, std::memory_order_release);
}

bool UnhandledExceptionHandler::IsRegistered() {
  return g_Registered.load(std::memory_order_acquire);
}

void UnhandledExceptionHandler::HandleUnhandledException(zemra::Object* /*sender*/,
                                                         zemra::Object* exceptionObject) {
  if (auto* exception = zemra::As<zemra::Exception>(exceptionObject))
    PrintException(zemra::String::FromUtf8(kUnhandledTitle).Get(), exception);
  NativeUnhandledExceptionHandler();
}

void UnhandledExceptionHandler::PrintException(zemra::String* title, zemra::Exception* exception) {
  Debug::LogError(zemra::String::FromUtf8(zemra::String::ToUtf8(title) + ExceptionText(*exception)).Get());
  if (zemra::Exception* inner = exception->GetInnerException())
    PrintException(zemra::String::FromUtf8(kInnerTitle).Get(), inner);
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandler() {
  s_NativeHandler();
}

}  // namespace OrvexEngine

ZEMRA_REFLECT(OrvexEngine::UnhandledExceptionHandler, "OrvexEngine", "UnhandledExceptionHandler") {
  r.Method("RegisterUECatcher", &OrvexEngine::UnhandledExceptionHandler::RegisterUECatcher);
  r.Method("HandleUnhandledException", &OrvexEngine::UnhandledExceptionHandler::HandleUnhandledException);
  r.Method("PrintException", &OrvexEngine::UnhandledExceptionHandler::PrintException);
}
