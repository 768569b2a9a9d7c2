#pragma once

#include <string>

#include "Runtime/Scripting/Runtime/Exception.h"

class Object;
namespace Orvex {
class GameObject;
}
namespace zemra {
class MethodInfo;
}

// Calls into the script instance of a script behaviour (class 114): the behaviour's managed wrapper, which
// is the script object itself. These are the calls SendMessage needs; the behaviour's life cycle and its
// coroutine scheduler come with the script behaviour class, which will take them over as its members.
namespace ScriptBehaviourCalls {

// The script instance, or null when the behaviour has none (a missing script).
zemra::Object* GetInstance(::Object& behaviour);
// The script class's name; empty without an instance.
std::string GetScriptClassName(::Object& behaviour);
// The first instance method of that name (any parameter count) of the script class or its bases; null
// without an instance.
const zemra::MethodInfo* FindMethod(::Object& behaviour, const char* name);
// Calls the method on the instance with at most one argument, converted to the parameter: numbers between
// int, float and double (float to int truncates toward zero, saturating, NaN gives 0), the same value type,
// strings, any object for an object parameter, a derived class for a class parameter. An argument that
// does not convert is handed to the managed SetupCoroutine.InvokeMember to resolve. A missing or surplus
// argument is reported and nothing is called. A thrown exception goes to *exception (not reported here).
zemra::Ref<zemra::Object> InvokeMethodWithArgument(::Object& behaviour, const zemra::MethodInfo* method,
                                                   zemra::Object* argument,
                                                   zemra::Ref<zemra::Exception>* exception);
// The same, reporting a thrown exception with the behaviour as context; a method declared to return
// IEnumerator starts a coroutine, unless the script destroyed its behaviour. The coroutine's enumerator, or
// null. The behaviour is not touched after the call: the script may have destroyed it.
zemra::Ref<zemra::Object> InvokeMethodOrCoroutine(::Object& behaviour, const zemra::MethodInfo* method,
                                                  zemra::Object* argument);
// Starts a coroutine when the method is declared to return IEnumerator; the enumerator, or null.
zemra::Ref<zemra::Object> HandleCoroutineReturnValue(::Object& behaviour, const zemra::MethodInfo* method,
                                                     zemra::Object* returned);

}  // namespace ScriptBehaviourCalls

namespace Scripting {

// Sends a message by name to every script behaviour of the game object, in component order: each whose
// script defines an instance method of that name is called with the argument (InvokeMethodOrCoroutine).
// False for an inactive game object or when no script defines the method; stops at once, returning true,
// when a called script destroyed the game object.
bool SendScriptingMessage(Orvex::GameObject& gameObject, const char* name, zemra::Object* argument);
bool SendScriptingMessage(Orvex::GameObject& gameObject, const std::string& name, zemra::Object* argument);

}  // namespace Scripting
