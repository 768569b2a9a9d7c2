#pragma once

namespace OrvexEngine {
class Behaviour;
}  // namespace OrvexEngine

// The native side of OrvexEngine.Behaviour: the enabled flag.
namespace BehaviourBindings {
bool get_enabled(OrvexEngine::Behaviour* self);
void set_enabled(OrvexEngine::Behaviour* self, bool value);
bool get_isActiveAndEnabled(OrvexEngine::Behaviour* self);
}  // namespace BehaviourBindings
