#pragma once

namespace OrvexEngine {
class ScriptBehaviour;
}  // namespace OrvexEngine

// The native side of OrvexEngine.ScriptBehaviour that needs no coroutine scheduler.
namespace ScriptBehaviourBindings {
// Every script's constructor ends here; the engine has nothing to do for it.
void Construct(OrvexEngine::ScriptBehaviour* self);
}  // namespace ScriptBehaviourBindings
