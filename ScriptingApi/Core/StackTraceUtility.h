#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {
template <class T, int32_t Rank>
class Array;
class String;
}  // namespace zemra

namespace OrvexEngine {

// Turns managed call stacks and exceptions into the text of the engine log: one line per frame,
// "Namespace.Type:Method(ParameterTypes)", with "(at file:line)" where a frame knows its source. The engine
// calls SetProjectFolder, ExtractStackTrace, ExtractStringFromExceptionInternal and PostprocessStacktrace
// by name.
class StackTraceUtility : public zemra::Object {
  ZEMRA_CLASS(StackTraceUtility, zemra::Object)

 public:
  // File names below this folder are shown relative to it.
  static void SetProjectFolder(zemra::String* folder);
  // The calling thread's managed frames, this member's own left out.
  static zemra::Ref<zemra::String> ExtractStackTrace();
  // The message, a line break and the trace.
  static zemra::Ref<zemra::String> ExtractStringFromException(zemra::Object* exception);
  // message[0] gets the innermost "Type: message", stackTrace[0] the chained traces and the current stack.
  // System.ArgumentException for null and for an object that is no exception.
  static void ExtractStringFromExceptionInternal(zemra::Object* exception,
                                                 zemra::Array<zemra::String, 1>* message,
                                                 zemra::Array<zemra::String, 1>* stackTrace);
  // Cleans a raw trace for the log: drops runtime frames and noise, shortens paths, marks source positions.
  // With strip, frames of the runtime itself go as well.
  static zemra::Ref<zemra::String> PostprocessStacktrace(zemra::String* text, bool strip);
  static bool IsSystemStacktraceType(zemra::String* line);
};

}  // namespace OrvexEngine
