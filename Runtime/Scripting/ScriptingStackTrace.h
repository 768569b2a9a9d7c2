#pragma once

#include <cstdint>
#include <string>

namespace zemra {
class Exception;
}

// Managed exceptions and stack traces in the engine's log.
namespace Scripting {

// What the log shows of a managed exception. Fields a step cannot fill keep their value.
struct ExceptionStrings {
  std::string message;
  std::string stackTrace;  // after StackTraceUtility.PostprocessStacktrace
  std::string rawStackTrace;
  int32_t errorNumber = 0;
  std::string file;
  int32_t line = 0;
};

// The exception's message and stack trace through StackTraceUtility.ExtractStringFromExceptionInternal.
// The managed method receives the exception and two one-element string arrays that it fills with the
// message and the stack trace. An exception thrown by it is reported and leaves the record unchanged.
void ExtractExceptionStrings(zemra::Exception* exception, ExceptionStrings& strings);

// Rewrites a stack trace through StackTraceUtility.PostprocessStacktrace (text, true). The first call in the
// process first hands the project folder to StackTraceUtility.SetProjectFolder. When the method is missing
// or throws, out keeps its text.
void PostprocessStacktrace(const char* stackTrace, std::string& out);

// The log's preprocess hook (installed when the scripting manager loads): on the main thread while it is
// attached to the script runtime, unless the mode has the don't-extract bit (0x40000), adds the managed
// stack trace of the moment (with "[file line N]" unless the mode has 0x4000) and its postprocessed form.
void ExtractLogStacktrace(const std::string& message, std::string& strippedStackTrace,
                          std::string& stackTrace, int errorNumber, std::string& file, int* line, int mode,
                          int instanceID);

}  // namespace Scripting
