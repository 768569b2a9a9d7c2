#include "Runtime/Bindings/ScriptBehaviourBindings.h"

#include <string>

#include "Runtime/Bindings/Internal/BindingSupport.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/Runtime/Enumerator.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptingApi/Core/ScriptBehaviour.h"
#include "ScriptingApi/Core/YieldInstruction.h"

using BindingsInternal::Receiver;

namespace ScriptBehaviourBindings {

namespace {

// The receiver as a live script behaviour: any other engine object is refused with the call's own text.
::ScriptBehaviour& CoroutineReceiver(OrvexEngine::ScriptBehaviour* self, const char* refusal) {
  ::Object& object = Receiver<::Object>(self);
  if (object.GetInstanceID() == 0 || !::Object::IsDerivedFrom(object.GetClassID(), ClassID::ScriptBehaviour))
    Scripting::RaiseArgumentException("%s", refusal);
  return static_cast<::ScriptBehaviour&>(object);
}

constexpr const char* kStartRefused = "Coroutines can only be started from a ScriptBehaviour";
constexpr const char* kStopRefused = "Coroutines can only be stopped on a ScriptBehaviour";

zemra::Ref<OrvexEngine::Coroutine> AsHandle(const zemra::Ref<zemra::Object>& handle) {
  return zemra::Ref<OrvexEngine::Coroutine>(zemra::As<OrvexEngine::Coroutine>(handle.Get()));
}

}  // namespace

void Construct(OrvexEngine::ScriptBehaviour* /*self*/) {}

void Invoke(OrvexEngine::ScriptBehaviour* self, zemra::String* methodName, float time) {
  Receiver<::ScriptBehaviour>(self).InvokeDelayed(methodName, time, 0.0f);
}

void CancelInvoke(OrvexEngine::ScriptBehaviour* self, zemra::String* methodName) {
  Receiver<::ScriptBehaviour>(self).CancelInvoke(methodName);
}

zemra::Ref<OrvexEngine::Coroutine> StartCoroutine_Auto(OrvexEngine::ScriptBehaviour* self,
                                                       zemra::IEnumerator* routine) {
  zemra::Object* enumerator = Scripting::RequireNonNull(routine)->AsObject();
  return AsHandle(CoroutineReceiver(self, kStartRefused).StartCoroutineFromEnumerator(enumerator));
}

zemra::Ref<OrvexEngine::Coroutine> StartCoroutine(OrvexEngine::ScriptBehaviour* self,
                                                  zemra::String* methodName, zemra::Object* value) {
  const std::string name = zemra::String::ToUtf8(Scripting::RequireNonNull(methodName));
  return AsHandle(CoroutineReceiver(self, kStartRefused).StartCoroutineManaged(name.c_str(), value));
}

void StopCoroutine(OrvexEngine::ScriptBehaviour* self, zemra::String* methodName) {
  const std::string name = zemra::String::ToUtf8(methodName);
  Receiver<::ScriptBehaviour>(self).StopCoroutineByName(name.c_str());
}

void StopCoroutineViaEnumerator_Auto(OrvexEngine::ScriptBehaviour* self, zemra::IEnumerator* routine) {
  zemra::Object* enumerator = Scripting::RequireNonNull(routine)->AsObject();
  CoroutineReceiver(self, kStopRefused).StopCoroutineByEnumerator(enumerator);
}

void StopCoroutine_Auto(OrvexEngine::ScriptBehaviour* self, OrvexEngine::Coroutine* routine) {
  ::Coroutine* coroutine = Scripting::RequireNonNull(CoroutineFromHandle(routine));
  CoroutineReceiver(self, kStopRefused).StopCoroutineByHandle(coroutine);
}

void StopAllCoroutines(OrvexEngine::ScriptBehaviour* self) {
  Receiver<::ScriptBehaviour>(self).StopAllCoroutines();
}

void set_useGUILayout(OrvexEngine::ScriptBehaviour* self, bool value) {
  Receiver<::ScriptBehaviour>(self).SetUseGUILayout(value);
}

}  // namespace ScriptBehaviourBindings
