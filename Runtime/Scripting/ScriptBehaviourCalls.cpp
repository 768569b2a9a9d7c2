#include "Runtime/Scripting/ScriptBehaviourCalls.h"

#include <cmath>
#include <limits>
#include <optional>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ScriptingWrapper.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Runtime/Boxing.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/Enumerator.h"
#include "Runtime/Scripting/Runtime/InvokeArgument.h"
#include "Runtime/Scripting/Runtime/MethodInfo.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace ScriptBehaviourCalls {

namespace {

using zemra::TypeKind;

bool IsPrimitive(TypeKind kind) {
  return kind >= TypeKind::kBoolean && kind <= TypeKind::kDouble;
}

double NumberOf(const zemra::Object* boxed, TypeKind kind) {
  switch (kind) {
    case TypeKind::kInt32:
      return zemra::Unbox<int32_t>(boxed);
    case TypeKind::kSingle:
      return zemra::Unbox<float>(boxed);
    default:
      return zemra::Unbox<double>(boxed);
  }
}

// Float to int as the engine's conversion does (toward zero), kept in range: NaN and values outside int32
// have no int32 value of their own.
int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (value >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

bool IsNumber(TypeKind kind) {
  return kind == TypeKind::kInt32 || kind == TypeKind::kSingle || kind == TypeKind::kDouble;
}

// A new box of the parameter's number type for a number of another type; null for other pairs.
zemra::Ref<zemra::Object> ConvertNumber(const zemra::Object* argument, TypeKind from, TypeKind to) {
  if (!IsNumber(from) || !IsNumber(to) || from == to) return nullptr;
  const double value = NumberOf(argument, from);
  switch (to) {
    case TypeKind::kDouble:
      return zemra::Box(value);
    case TypeKind::kSingle:
      return zemra::Box(static_cast<float>(value));
    default:
      return zemra::Box(TruncateToInt32(value));
  }
}

void ReportArgumentMismatch(::Object& behaviour, const zemra::MethodInfo* method, bool withArgument,
                            int count) {
  const char* name = Scripting::MethodGetName(method);
  const std::string detail =
      withArgument
          ? FormatString("Calling function %s with 1 parameter but the function requires %d.", name, count)
          : FormatString("Calling function %s with no parameters but the function requires %d.", name, count);
  const std::string message =
      FormatString("Failed to call function %s of class %s\n", name, GetScriptClassName(behaviour).c_str()) +
      detail;
  ORVEX_LOG_REPORT(message, kModeError, behaviour.GetInstanceID());
}

// The boxed value as an argument of its own class.
std::optional<zemra::InvokeArgument> Unboxed(zemra::Object* boxed) {
  auto* value = dynamic_cast<zemra::ValueType*>(boxed);
  if (value == nullptr) return std::nullopt;
  return zemra::InvokeArgument::Value(boxed->GetClass(), value->GetData());
}

// What the runtime receives for the one parameter, or nothing when the argument does not fit it. Boxes made
// for a conversion are kept in converted.
std::optional<zemra::InvokeArgument> PassArgument(const zemra::TypeInfo* parameter, zemra::Object* argument,
                                                  zemra::Ref<zemra::Object>& converted) {
  const TypeKind kind = parameter != nullptr ? parameter->GetKind() : TypeKind::kVoid;
  const zemra::ClassInfo* parameterClass = parameter != nullptr ? parameter->GetClass() : nullptr;
  const zemra::ClassInfo* argumentClass = argument->GetClass();
  const TypeKind argumentKind = argumentClass != nullptr ? argumentClass->GetTypeCode() : TypeKind::kClass;
  const auto reference = zemra::InvokeArgument::Reference(argument);
  if (IsPrimitive(kind)) {
    if (argumentKind == kind) return Unboxed(argument);
    converted = ConvertNumber(argument, argumentKind, kind);
    return Unboxed(converted.Get());
  }
  switch (kind) {
    case TypeKind::kString:
      if (argumentKind == TypeKind::kString) return reference;
      return std::nullopt;
    case TypeKind::kObject:
      return reference;
    case TypeKind::kValueType:
      if (argumentClass == parameterClass) return Unboxed(argument);
      return std::nullopt;
    case TypeKind::kClass:
      if (Scripting::IsSubclassOf(argumentClass, parameterClass)) return reference;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// The managed SetupCoroutine.InvokeMember finds the method by reflection and converts what it can.
zemra::Ref<zemra::Object> InvokeThroughReflection(zemra::Object* instance, const zemra::MethodInfo* method,
                                                  zemra::Object* argument,
                                                  zemra::Ref<zemra::Exception>* exception) {
  const zemra::MethodInfo* invokeMember = Scripting::GetCommonScriptingClasses().setupCoroutineInvokeMember;
  if (invokeMember == nullptr) return nullptr;
  ScriptingInvocation invocation(invokeMember);
  invocation.logException = false;
  invocation.Arguments().AddObject(instance);
  invocation.Arguments().AddString(Scripting::MethodGetName(method));
  invocation.Arguments().AddObject(argument);
  return invocation.Invoke(exception);
}

// Until the coroutine scheduler exists, a coroutine runs its first step at once, as a started coroutine
// does; the later steps come with the scheduler.
zemra::Ref<zemra::Object> StartCoroutine(::Object& behaviour, zemra::Object* enumerator) {
  const zemra::MethodInfo* moveNext = Scripting::GetCommonScriptingClasses().iEnumeratorMoveNext;
  if (enumerator == nullptr || moveNext == nullptr) return nullptr;
  ScriptingInvocation step(Scripting::GetVirtualMethodForObject(enumerator, moveNext));
  step.object = enumerator;
  step.logContext = behaviour.GetInstanceID();
  step.Invoke();
  return enumerator;
}

}  // namespace

zemra::Object* GetInstance(::Object& behaviour) {
  return behaviour.GetCachedScriptingObject();
}

std::string GetScriptClassName(::Object& behaviour) {
  const zemra::Object* instance = GetInstance(behaviour);
  return instance != nullptr ? Scripting::ClassGetName(instance->GetClass()) : std::string();
}

const zemra::MethodInfo* FindMethod(::Object& behaviour, const char* name) {
  const zemra::Object* instance = GetInstance(behaviour);
  if (instance == nullptr) return nullptr;
  return Scripting::FindMethodWithFilter(instance->GetClass(), name, -1,
                                         Scripting::kMethodFilterInstanceOnly);
}

zemra::Ref<zemra::Object> InvokeMethodWithArgument(::Object& behaviour, const zemra::MethodInfo* method,
                                                   zemra::Object* argument,
                                                   zemra::Ref<zemra::Exception>* exception) {
  ORVEX_ASSERT_MAIN_THREAD();
  if (exception != nullptr) exception->Reset();
  zemra::Object* instance = GetInstance(behaviour);
  const int32_t count = Scripting::MethodGetParameterCount(method);
  if (count == 0) return Scripting::InvokeMethodOnObject(method, instance, exception);
  if (argument == nullptr) {
    ReportArgumentMismatch(behaviour, method, false, count);
    return nullptr;
  }
  if (count > 1) {
    ReportArgumentMismatch(behaviour, method, true, count);
    return nullptr;
  }
  zemra::Ref<zemra::Object> converted;
  const std::optional<zemra::InvokeArgument> passed =
      PassArgument(Scripting::MethodGetParameterType(method, 0), argument, converted);
  if (!passed) return InvokeThroughReflection(instance, method, argument, exception);
  return Scripting::InvokeMethod(method, instance, &*passed, 1, exception);
}

zemra::Ref<zemra::Object> InvokeMethodOrCoroutine(::Object& behaviour, const zemra::MethodInfo* method,
                                                  zemra::Object* argument) {
  const int behaviourID = behaviour.GetInstanceID();
  zemra::Ref<zemra::Exception> exception;
  const zemra::Ref<zemra::Object> result = InvokeMethodWithArgument(behaviour, method, argument, &exception);
  // The script may have destroyed its own behaviour: from here on it is known by its instance ID only.
  if (exception) {
    LogScriptingException(exception.Get(), behaviourID, "");
    return nullptr;
  }
  ::Object* alive = ::Object::IDToPointer(behaviourID);
  return alive != nullptr ? HandleCoroutineReturnValue(*alive, method, result.Get()) : nullptr;
}

zemra::Ref<zemra::Object> HandleCoroutineReturnValue(::Object& behaviour, const zemra::MethodInfo* method,
                                                     zemra::Object* returned) {
  const zemra::ClassInfo* enumeratorClass = Scripting::GetCommonScriptingClasses().iEnumerator;
  const zemra::ClassInfo* returnClass =
      Scripting::TypeGetClassOrElementClass(Scripting::MethodGetReturnType(method));
  if (enumeratorClass == nullptr || returnClass != enumeratorClass) return nullptr;
  return StartCoroutine(behaviour, returned);
}

}  // namespace ScriptBehaviourCalls

namespace Scripting {

bool SendScriptingMessage(Orvex::GameObject& gameObject, const char* name, zemra::Object* argument) {
  ORVEX_ASSERT_MAIN_THREAD();
  if (!gameObject.IsActive()) return false;
  const int gameObjectID = gameObject.GetInstanceID();
  bool found = false;
  // Scripts may add or remove components: the list is read again after every call.
  for (int i = 0; i < gameObject.GetComponentCount(); ++i) {
    if (gameObject.GetComponentClassIDAtIndex(i) != ClassID::ScriptBehaviour) continue;
    Orvex::Component* behaviour = gameObject.GetComponentAtIndex(i);
    if (behaviour == nullptr || ScriptBehaviourCalls::GetInstance(*behaviour) == nullptr) continue;
    const zemra::MethodInfo* method = ScriptBehaviourCalls::FindMethod(*behaviour, name);
    if (method == nullptr) continue;
    ScriptBehaviourCalls::InvokeMethodOrCoroutine(*behaviour, method, argument);
    found = true;
    if (::Object::IDToPointer(gameObjectID) == nullptr) return true;
  }
  return found;
}

bool SendScriptingMessage(Orvex::GameObject& gameObject, const std::string& name, zemra::Object* argument) {
  return SendScriptingMessage(gameObject, name.c_str(), argument);
}

}  // namespace Scripting
