#include "ScriptingApi/Core/ScriptBehaviour.h"

#include "Runtime/Scripting/Runtime/Enumerator.h"
#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<void(ScriptBehaviour*)> s_Construct("OrvexEngine.ScriptBehaviour::.ctor()");
zemra::InternalCallSite<void(ScriptBehaviour*, zemra::String*, float)> s_Invoke(
    "OrvexEngine.ScriptBehaviour::Invoke(System.String,System.Single)");
zemra::InternalCallSite<void(ScriptBehaviour*, zemra::String*)> s_CancelInvoke(
    "OrvexEngine.ScriptBehaviour::CancelInvoke(System.String)");
zemra::InternalCallSite<zemra::Ref<Coroutine>(ScriptBehaviour*, zemra::IEnumerator*)> s_StartCoroutineAuto(
    "OrvexEngine.ScriptBehaviour::StartCoroutine_Auto(System.Collections.IEnumerator)");
zemra::InternalCallSite<zemra::Ref<Coroutine>(ScriptBehaviour*, zemra::String*, zemra::Object*)>
    s_StartCoroutine("OrvexEngine.ScriptBehaviour::StartCoroutine(System.String,System.Object)");
zemra::InternalCallSite<void(ScriptBehaviour*, zemra::String*)> s_StopCoroutine(
    "OrvexEngine.ScriptBehaviour::StopCoroutine(System.String)");
zemra::InternalCallSite<void(ScriptBehaviour*, zemra::IEnumerator*)> s_StopCoroutineViaEnumerator(
    "OrvexEngine.ScriptBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)");
zemra::InternalCallSite<void(ScriptBehaviour*, Coroutine*)> s_StopCoroutineAuto(
    "OrvexEngine.ScriptBehaviour::StopCoroutine_Auto(OrvexEngine.Coroutine)");
zemra::InternalCallSite<void(ScriptBehaviour*)> s_StopAllCoroutines(
    "OrvexEngine.ScriptBehaviour::StopAllCoroutines()");
zemra::InternalCallSite<void(ScriptBehaviour*, bool)> s_SetUseGUILayout(
    "OrvexEngine.ScriptBehaviour::set_useGUILayout(System.Boolean)");
}  // namespace

ScriptBehaviour::ScriptBehaviour() {
  s_Construct(this);
}

void ScriptBehaviour::Invoke(zemra::String* methodName, float time) {
  s_Invoke(this, methodName, time);
}
void ScriptBehaviour::CancelInvoke(zemra::String* methodName) {
  s_CancelInvoke(this, methodName);
}

zemra::Ref<Coroutine> ScriptBehaviour::StartCoroutine(zemra::IEnumerator* routine) {
  return StartCoroutine_Auto(routine);
}

zemra::Ref<Coroutine> ScriptBehaviour::StartCoroutine(zemra::String* methodName, zemra::Object* value) {
  return s_StartCoroutine(this, methodName, value);
}

zemra::Ref<Coroutine> ScriptBehaviour::StartCoroutine_Auto(zemra::IEnumerator* routine) {
  return s_StartCoroutineAuto(this, routine);
}

void ScriptBehaviour::StopCoroutine(zemra::String* methodName) {
  s_StopCoroutine(this, methodName);
}
void ScriptBehaviour::StopCoroutine(zemra::IEnumerator* routine) {
  s_StopCoroutineViaEnumerator(this, routine);
}
void ScriptBehaviour::StopCoroutine(Coroutine* routine) {
  s_StopCoroutineAuto(this, routine);
}
void ScriptBehaviour::StopAllCoroutines() {
  s_StopAllCoroutines(this);
}
void ScriptBehaviour::set_useGUILayout(bool value) {
  s_SetUseGUILayout(this, value);
}

}  // namespace OrvexEngine

ZEMRA_REFLECT(OrvexEngine::ScriptBehaviour, "OrvexEngine", "ScriptBehaviour") {}
