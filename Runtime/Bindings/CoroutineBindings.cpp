#include "Runtime/Bindings/CoroutineBindings.h"

#include "Runtime/Scripting/Coroutine.h"
#include "ScriptingApi/Core/YieldInstruction.h"

namespace CoroutineBindings {

void ReleaseCoroutine(OrvexEngine::Coroutine* self) {
  ::Coroutine::ReleaseCoroutine(CoroutineFromHandle(self));
}

}  // namespace CoroutineBindings
