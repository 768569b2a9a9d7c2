#pragma once

// The native side of OrvexEngine.UnhandledExceptionHandler.
namespace UnhandledExceptionHandlerBindings {
// Off the main thread it returns; on the main thread the player stops after the log entries were written.
void NativeUnhandledExceptionHandler();
}  // namespace UnhandledExceptionHandlerBindings
