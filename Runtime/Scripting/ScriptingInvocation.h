#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/InvokeArgument.h"

namespace zemra {
class ArrayBase;
class ClassInfo;
class MethodInfo;
}  // namespace zemra

// Every call from native code into a managed method goes through an invocation on the caller's stack: the
// method, the target, the arguments and how a thrown managed exception is reported. A thrown exception
// never reaches native code: the invocation catches it, keeps it and by default logs it.

// The arguments of one call, in the runtime's convention: values are stored here and passed by address,
// objects, structs and arrays by pointer. Holds at most kMaxArguments.
class ScriptingArguments {
 public:
  static constexpr int kMaxArguments = 10;

  enum Kind : int32_t {
    kBoolean = 0,
    kInt = 1,
    kFloat = 2,
    kString = 3,
    kObject = 4,
    kStruct = 5,
    kArray = 6,
  };

  // Stored as 1 when non-zero, else 0.
  void AddBoolean(int value);
  void AddInt(int32_t value);
  void AddFloat(float value);
  // A new managed string of the UTF-8 text (null: a null string).
  void AddString(const char* text);
  void AddObject(zemra::Object* object);
  // The address of a value of the value class, which must outlive the call.
  void AddStruct(const zemra::ClassInfo* valueClass, void* data);
  void AddArray(zemra::ArrayBase* array);

  int32_t GetCount() const { return m_Count; }
  // Fewer arguments are passed than were added (surplus arguments of a call).
  void SetCount(int32_t count);
  Kind GetKind(int32_t index) const { return m_Kinds[index]; }
  const zemra::InvokeArgument* GetArguments() const { return m_Arguments; }

 private:
  // Reserves the next slot; adding an eleventh argument is a programmer error.
  int32_t NextSlot(Kind kind);
  void StoreObject(Kind kind, zemra::Object* object);

  union Value {
    int32_t integer;
    float single;
  };
  Value m_Values[kMaxArguments] = {};
  zemra::InvokeArgument m_Arguments[kMaxArguments] = {};
  Kind m_Kinds[kMaxArguments] = {};
  // Keeps strings made here (and objects passed in) alive until the call is over.
  zemra::Ref<zemra::Object> m_Objects[kMaxArguments];
  int32_t m_Count = 0;
};

// A call without arguments.
class ScriptingInvocationNoArgs {
 public:
  ScriptingInvocationNoArgs() = default;
  explicit ScriptingInvocationNoArgs(const zemra::MethodInfo* method) : method(method) {}
  virtual ~ScriptingInvocationNoArgs() = default;
  ScriptingInvocationNoArgs(const ScriptingInvocationNoArgs&) = delete;
  ScriptingInvocationNoArgs& operator=(const ScriptingInvocationNoArgs&) = delete;

  // Calls the method on the object; a thrown exception is stored (and logged unless logException is
  // cleared) and the result is null. *exception is set to it, or null.
  virtual zemra::Ref<zemra::Object> Invoke(zemra::Ref<zemra::Exception>* exception);
  zemra::Ref<zemra::Object> Invoke();
  // Whether the call may be made as set up.
  virtual bool Check() const { return true; }
  // True only without an exception and with a returned boolean that is true (first byte non-zero).
  bool InvokeBool(zemra::Ref<zemra::Exception>* exception);
  bool InvokeBool();

  const zemra::MethodInfo* method = nullptr;
  // The target; null for static methods.
  zemra::Ref<zemra::Object> object;
  // The engine object named in the log entry of an exception (instance ID).
  int32_t logContext = 0;
  bool logException = true;
  // The exception caught by the last Invoke.
  zemra::Ref<zemra::Exception> exception;

 protected:
  zemra::Ref<zemra::Object> InvokeWithArguments(const zemra::InvokeArgument* arguments, int32_t count,
                                                zemra::Ref<zemra::Exception>* thrown);
};

// A call with arguments.
class ScriptingInvocation : public ScriptingInvocationNoArgs {
 public:
  ScriptingInvocation() = default;
  explicit ScriptingInvocation(const zemra::MethodInfo* method) : ScriptingInvocationNoArgs(method) {}
  // The method of that name (any parameter count, base classes searched) of the class found by name (the
  // core library first, then the engine's assemblies; the assembly name is not used). Empty when either is
  // missing.
  ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className,
                      const char* methodName);
  ScriptingInvocation(const zemra::ClassInfo* klass, const char* methodName);

  using ScriptingInvocationNoArgs::Invoke;
  zemra::Ref<zemra::Object> Invoke(zemra::Ref<zemra::Exception>* exception) override;
  // Also requires the argument count to equal the method's parameter count.
  bool Check() const override;
  // Returns null without calling when Check fails.
  zemra::Ref<zemra::Object> InvokeChecked();
  // Drops the arguments the method has no parameters for.
  void AdjustArgumentCount();
  bool ArgumentsMatch() const;

  ScriptingArguments& Arguments() { return m_Arguments; }
  const ScriptingArguments& Arguments() const { return m_Arguments; }

 private:
  ScriptingArguments m_Arguments;
};

// Logs a managed exception as the engine's log entry of type exception (mode 0x20104) with its stack trace,
// naming the context object (instance ID, 0 for none). A non-empty prefix goes directly before the message.
void LogScriptingException(zemra::Exception* exception, int32_t contextInstanceID, const char* prefix);
