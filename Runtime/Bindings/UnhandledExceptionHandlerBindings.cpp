#include "Runtime/Bindings/UnhandledExceptionHandlerBindings.h"

#include <cstdio>
#include <cstdlib>

#include "Runtime/Core/Threads/CurrentThread.h"

namespace UnhandledExceptionHandlerBindings {

void NativeUnhandledExceptionHandler() {
  // A worker's own failure path goes on; the main thread cannot continue a frame the exception broke.
  if (!CurrentThread::IsMainThread()) return;
  // Stop with the log flushed, through the abort signal a crash reporter catches.
  std::fflush(nullptr);
  std::abort();
}

}  // namespace UnhandledExceptionHandlerBindings
