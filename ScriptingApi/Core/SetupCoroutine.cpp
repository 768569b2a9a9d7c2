#include "ScriptingApi/Core/SetupCoroutine.h"

#include <string>

#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/MethodInfo.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/Runtime/SystemType.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace OrvexEngine {

namespace {

// Finds the method (one parameter when there is an argument, none otherwise) and calls it; the method's own
// exception is raised again in the caller, as reflection does.
zemra::Ref<zemra::Object> InvokeByName(const zemra::ClassInfo* klass, zemra::Object* target,
                                       zemra::String* name, zemra::Object* argument, int32_t filter) {
  const std::string methodName = zemra::String::ToUtf8(name);
  const zemra::MethodInfo* method = klass->FindMethod(methodName, argument != nullptr ? 1 : 0, filter);
  if (method == nullptr)
    throw zemra::MissingMethodException(
        ("Method '" + klass->GetFullName() + "." + methodName + "' not found.").c_str());
  ScriptingInvocation invocation(method);
  invocation.object = target;
  invocation.logException = false;
  if (argument != nullptr) invocation.Arguments().AddObject(argument);
  zemra::Ref<zemra::Exception> thrown;
  zemra::Ref<zemra::Object> result = invocation.Invoke(&thrown);
  if (thrown != nullptr) thrown->Throw();
  return result;
}

}  // namespace

zemra::Ref<zemra::Object> SetupCoroutine::InvokeMember(zemra::Object* target, zemra::String* name,
                                                       zemra::Object* argument) {
  if (target == nullptr) throw zemra::NullReferenceException();
  return InvokeByName(target->GetClass(), target, name, argument, zemra::kMethodInstanceOnly);
}

zemra::Ref<zemra::Object> SetupCoroutine::InvokeStatic(zemra::SystemType* klass, zemra::String* name,
                                                       zemra::Object* argument) {
  if (klass == nullptr) throw zemra::NullReferenceException();
  return InvokeByName(klass->GetClassInfo(), nullptr, name, argument, zemra::kMethodStaticOnly);
}

}  // namespace OrvexEngine

ZEMRA_REFLECT(OrvexEngine::SetupCoroutine, "OrvexEngine", "SetupCoroutine") {
  r.Method("InvokeMember", &OrvexEngine::SetupCoroutine::InvokeMember);
  r.Method("InvokeStatic", &OrvexEngine::SetupCoroutine::InvokeStatic);
}
