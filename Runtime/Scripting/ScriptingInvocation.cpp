#include "Runtime/Scripting/ScriptingInvocation.h"

#include <algorithm>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/Boxing.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/MethodInfo.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingStackTrace.h"

int32_t ScriptingArguments::NextSlot(Kind kind) {
  ORVEX_ASSERT(m_Count < kMaxArguments && "a script call takes at most ten arguments");
  m_Kinds[m_Count] = kind;
  return m_Count++;
}

void ScriptingArguments::AddBoolean(int value) {
  const int32_t slot = NextSlot(kBoolean);
  m_Values[slot].integer = value != 0 ? 1 : 0;
  m_Arguments[slot] = zemra::InvokeArgument::Value(zemra::ClassOf<bool>(), &m_Values[slot].integer);
}

void ScriptingArguments::AddInt(int32_t value) {
  const int32_t slot = NextSlot(kInt);
  m_Values[slot].integer = value;
  m_Arguments[slot] = zemra::Arg(m_Values[slot].integer);
}

void ScriptingArguments::AddFloat(float value) {
  const int32_t slot = NextSlot(kFloat);
  m_Values[slot].single = value;
  m_Arguments[slot] = zemra::Arg(m_Values[slot].single);
}

void ScriptingArguments::StoreObject(Kind kind, zemra::Object* object) {
  const int32_t slot = NextSlot(kind);
  m_Objects[slot] = object;
  m_Arguments[slot] = zemra::InvokeArgument::Reference(object);
}

void ScriptingArguments::AddString(const char* text) {
  StoreObject(kString, Scripting::StringNew(text).Get());
}

void ScriptingArguments::AddObject(zemra::Object* object) {
  StoreObject(kObject, object);
}

void ScriptingArguments::AddStruct(const zemra::ClassInfo* valueClass, void* data) {
  const int32_t slot = NextSlot(kStruct);
  m_Arguments[slot] = zemra::InvokeArgument::Value(valueClass, data);
}

void ScriptingArguments::AddArray(zemra::ArrayBase* array) {
  StoreObject(kArray, zemra::ToObject(array));
}

void ScriptingArguments::SetCount(int32_t count) {
  m_Count = std::clamp(count, 0, m_Count);
}

zemra::Ref<zemra::Object> ScriptingInvocationNoArgs::InvokeWithArguments(
    const zemra::InvokeArgument* arguments, int32_t count, zemra::Ref<zemra::Exception>* thrown) {
  zemra::Ref<zemra::Exception> caught;
  zemra::Ref<zemra::Object> result = Scripting::InvokeMethod(method, object.Get(), arguments, count, &caught);
  exception = caught;
  if (thrown != nullptr) *thrown = caught;
  if (!caught) return result;
  if (logException) LogScriptingException(caught.Get(), logContext, "");
  return nullptr;
}

zemra::Ref<zemra::Object> ScriptingInvocationNoArgs::Invoke(zemra::Ref<zemra::Exception>* thrown) {
  return InvokeWithArguments(nullptr, 0, thrown);
}

zemra::Ref<zemra::Object> ScriptingInvocationNoArgs::Invoke() {
  zemra::Ref<zemra::Exception> thrown;
  return Invoke(&thrown);
}

bool ScriptingInvocationNoArgs::InvokeBool(zemra::Ref<zemra::Exception>* thrown) {
  const zemra::Ref<zemra::Object> result = Invoke(thrown);
  if (exception) return false;
  const auto* boxed = dynamic_cast<const zemra::ValueType*>(result.Get());
  return boxed != nullptr && *static_cast<const unsigned char*>(boxed->GetData()) != 0;
}

bool ScriptingInvocationNoArgs::InvokeBool() {
  zemra::Ref<zemra::Exception> thrown;
  return InvokeBool(&thrown);
}

ScriptingInvocation::ScriptingInvocation(const char* assemblyName, const char* nameSpace,
                                         const char* className, const char* methodName)
    : ScriptingInvocation(Scripting::FindClassByName(assemblyName, nameSpace, className), methodName) {}

ScriptingInvocation::ScriptingInvocation(const zemra::ClassInfo* klass, const char* methodName)
    : ScriptingInvocationNoArgs(Scripting::FindMethod(klass, methodName, -1)) {}

zemra::Ref<zemra::Object> ScriptingInvocation::Invoke(zemra::Ref<zemra::Exception>* thrown) {
  return InvokeWithArguments(m_Arguments.GetArguments(), m_Arguments.GetCount(), thrown);
}

bool ScriptingInvocation::Check() const {
  return ScriptingInvocationNoArgs::Check() && ArgumentsMatch();
}

zemra::Ref<zemra::Object> ScriptingInvocation::InvokeChecked() {
  if (!Check()) return nullptr;
  return ScriptingInvocationNoArgs::Invoke();
}

void ScriptingInvocation::AdjustArgumentCount() {
  m_Arguments.SetCount(std::min(m_Arguments.GetCount(), Scripting::MethodGetParameterCount(method)));
}

bool ScriptingInvocation::ArgumentsMatch() const {
  return method != nullptr && Scripting::MethodGetParameterCount(method) == m_Arguments.GetCount();
}

void LogScriptingException(zemra::Exception* exception, int32_t contextInstanceID, const char* prefix) {
  Scripting::ExceptionStrings strings;
  Scripting::ExtractExceptionStrings(exception, strings);
  if (prefix != nullptr && prefix[0] != '\0') strings.message = prefix + strings.message;
  LogMessageToCallbacksAndConsole(strings.message.c_str(), strings.stackTrace.c_str(),
                                  strings.rawStackTrace.c_str(), strings.errorNumber, strings.file.c_str(),
                                  strings.line, kModeScriptException, contextInstanceID, 0);
}
