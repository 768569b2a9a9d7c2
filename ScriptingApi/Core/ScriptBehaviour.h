#pragma once

#include "ScriptingApi/Core/Behaviour.h"
#include "ScriptingApi/Core/YieldInstruction.h"

namespace zemra {
class IEnumerator;
}  // namespace zemra

namespace OrvexEngine {

// The base of every game script component. Coroutines and delayed invocations run on the engine side; these
// members only forward to it.
class ScriptBehaviour : public Behaviour {
  ZEMRA_CLASS(ScriptBehaviour, Behaviour)

 public:
  ScriptBehaviour();

  // Calls the method of that name after time seconds.
  void Invoke(zemra::String* methodName, float time);
  void CancelInvoke(zemra::String* methodName);
  // System.ArgumentException "Coroutines can only be started from a ScriptBehaviour" for a receiver that is
  // not a live script behaviour; System.NullReferenceException "(null)" for a null routine or name.
  zemra::Ref<Coroutine> StartCoroutine(zemra::IEnumerator* routine);
  zemra::Ref<Coroutine> StartCoroutine(zemra::String* methodName, zemra::Object* value = nullptr);
  zemra::Ref<Coroutine> StartCoroutine_Auto(zemra::IEnumerator* routine);
  void StopCoroutine(zemra::String* methodName);
  void StopCoroutine(zemra::IEnumerator* routine);
  void StopCoroutine(Coroutine* routine);
  void StopAllCoroutines();
  void set_useGUILayout(bool value);
};

}  // namespace OrvexEngine
