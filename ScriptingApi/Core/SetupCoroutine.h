#pragma once

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Object.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {
class String;
class SystemType;
}  // namespace zemra

namespace OrvexEngine {

// Calls a script method by name for the engine, through reflection: public or not, with one argument or none.
// The engine reaches it by name.
class SetupCoroutine : public zemra::Object {
  ZEMRA_CLASS(SetupCoroutine, zemra::Object)

 public:
  // An instance method of the target's class (or its bases). System.NullReferenceException for a null target,
  // System.MissingMethodException when no method fits; an exception of the method itself propagates.
  static zemra::Ref<zemra::Object> InvokeMember(zemra::Object* target, zemra::String* name,
                                                zemra::Object* argument);
  // The same for a static method of the class.
  static zemra::Ref<zemra::Object> InvokeStatic(zemra::SystemType* klass, zemra::String* name,
                                                zemra::Object* argument);
};

}  // namespace OrvexEngine
