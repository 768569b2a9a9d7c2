#include "Runtime/Bindings/UnhandledExceptionHandlerBindings.h"

#include <cstdio>

#include "Platform/Shell/UncaughtExceptionLogger.h"
#include "Runtime/Core/Threads/CurrentThread.h"

namespace UnhandledExceptionHandlerBindings {

void NativeUnhandledExceptionHandler() {
  // A worker's own failure path goes on; the main thread cannot continue a frame the exception broke.
  if (!CurrentThread::IsMainThread()) return;
  // Stop with the log flushed, at a breakpoint a debugger shows; without one the process ends there.
  std::fflush(nullptr);
  OrvexTrap();
}

}  // namespace UnhandledExceptionHandlerBindings
