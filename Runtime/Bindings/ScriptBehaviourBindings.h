#pragma once

#include "Runtime/Scripting/Runtime/Ref.h"

namespace OrvexEngine {
class Coroutine;
class ScriptBehaviour;
}  // namespace OrvexEngine
namespace zemra {
class IEnumerator;
class String;
}  // namespace zemra

// The native side of OrvexEngine.ScriptBehaviour: delayed invokes and coroutines of the behaviour behind the
// receiver. A required argument that is null raises "(null)" before the receiver is looked at.
namespace ScriptBehaviourBindings {
// Every script's constructor ends here; the engine has nothing to do for it.
void Construct(OrvexEngine::ScriptBehaviour* self);
void Invoke(OrvexEngine::ScriptBehaviour* self, zemra::String* methodName, float time);
void CancelInvoke(OrvexEngine::ScriptBehaviour* self, zemra::String* methodName);
zemra::Ref<OrvexEngine::Coroutine> StartCoroutine_Auto(OrvexEngine::ScriptBehaviour* self,
                                                       zemra::IEnumerator* routine);
zemra::Ref<OrvexEngine::Coroutine> StartCoroutine(OrvexEngine::ScriptBehaviour* self,
                                                  zemra::String* methodName, zemra::Object* value);
void StopCoroutine(OrvexEngine::ScriptBehaviour* self, zemra::String* methodName);
void StopCoroutineViaEnumerator_Auto(OrvexEngine::ScriptBehaviour* self, zemra::IEnumerator* routine);
void StopCoroutine_Auto(OrvexEngine::ScriptBehaviour* self, OrvexEngine::Coroutine* routine);
void StopAllCoroutines(OrvexEngine::ScriptBehaviour* self);
void set_useGUILayout(OrvexEngine::ScriptBehaviour* self, bool value);
}  // namespace ScriptBehaviourBindings
