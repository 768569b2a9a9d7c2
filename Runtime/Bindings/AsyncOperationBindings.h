#pragma once

namespace OrvexEngine {
class AsyncOperation;
}  // namespace OrvexEngine

// The native side of OrvexEngine.AsyncOperation.
namespace AsyncOperationBindings {
// Gives back the handle's reference of its native operation; a handle without one raises
// NullReferenceException "GetRef".
void InternalDestroy(OrvexEngine::AsyncOperation* self);
}  // namespace AsyncOperationBindings
