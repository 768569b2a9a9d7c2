#include "Runtime/Bindings/ScriptBehaviourBindings.h"

namespace ScriptBehaviourBindings {

void Construct(OrvexEngine::ScriptBehaviour* /*self*/) {}

}  // namespace ScriptBehaviourBindings
