#pragma once

namespace OrvexEngine {
class Coroutine;
}

// The native side of OrvexEngine.Coroutine, the handle of a running coroutine.
namespace CoroutineBindings {
// The handle's finalizer: the engine lets go of the record in its first field.
void ReleaseCoroutine(OrvexEngine::Coroutine* self);
}  // namespace CoroutineBindings
