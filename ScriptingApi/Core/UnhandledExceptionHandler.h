#pragma once

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Object.h"

namespace zemra {
class Exception;
class String;
}  // namespace zemra

namespace OrvexEngine {

// The catcher of exceptions that no script handles: it logs the exception and its inner exceptions as errors,
// then hands over to the engine, which stops the player when this happens on the main thread. The engine
// calls RegisterUECatcher by name once the script assemblies are loaded.
class UnhandledExceptionHandler : public zemra::Object {
  ZEMRA_CLASS(UnhandledExceptionHandler, zemra::Object)

 public:
  static void RegisterUECatcher();
  // Whether RegisterUECatcher has run.
  static bool IsRegistered();
  // The handler of the domain's unhandled-exception event: the exception object (any object) it carries.
  static void HandleUnhandledException(zemra::Object* sender, zemra::Object* exceptionObject);
  // Outermost first, one error entry per exception of the chain.
  static void PrintException(zemra::String* title, zemra::Exception* exception);
  static void NativeUnhandledExceptionHandler();
};

}  // namespace OrvexEngine
