#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/ScriptingBridgeInterface.h"

// The engine's only window onto the script runtime: small operations on classes, methods, fields, objects,
// strings, arrays, GC handles and threads. Scripting code above this layer never calls the runtime
// directly. Each operation forwards to one runtime operation unless its comment says more; a null argument
// is passed through (and gives null, 0 or false) unless stated.
namespace zemra {
class ArrayBase;
class ClassInfo;
class Domain;
class Exception;
class FieldInfo;
class Image;
class ManagedThread;
class MethodInfo;
class Object;
class String;
class SystemType;
class TypeInfo;
struct InvokeArgument;
template <class T>
class Ref;
}  // namespace zemra

namespace Scripting {

// Type attribute bit of a serializable class.
inline constexpr uint32_t kClassSerializable = 0x2000;

// Filter bits of the method search: 1 instance methods only, 2 static methods only, 4 methods without
// parameters only, 8 the class itself only (no base classes).
enum MethodFilter : int32_t {
  kMethodFilterNone = 0,
  kMethodFilterInstanceOnly = 1,
  kMethodFilterStaticOnly = 2,
  kMethodFilterNoParameters = 4,
  kMethodFilterOwnClassOnly = 8,
};

// Classes and images.
const zemra::ClassInfo* ClassFromName(const zemra::Image* image, const char* nameSpace, const char* name);
const char* ClassGetName(const zemra::ClassInfo* klass);
const char* ClassGetNamespace(const zemra::ClassInfo* klass);
// Null at the root.
const zemra::ClassInfo* ClassGetParent(const zemra::ClassInfo* klass);
// A list class: named "List`1" and of the core library.
bool IsGenericList(const zemra::ClassInfo* klass);
// IsSubclassOf (ScriptingBridgeInterface.h): interfaces count; a class is its own subclass.
bool ClassIsValueType(const zemra::ClassInfo* klass);
bool ClassIsAbstract(const zemra::ClassInfo* klass);
// Interfaces and generic parameters.
bool ClassIsInterface(const zemra::ClassInfo* klass);
bool ClassIsGeneric(const zemra::ClassInfo* klass);
bool ClassIsEnum(const zemra::ClassInfo* klass);
uint32_t ClassGetFlags(const zemra::ClassInfo* klass);
int32_t ClassGetValueSize(const zemra::ClassInfo* klass);
int32_t ClassGetInstanceFieldsSize(const zemra::ClassInfo* klass);
int32_t ClassGetArrayElementSize(const zemra::ClassInfo* klass);
// The underlying type of an enumeration, the element type of an array; null when the element class is the
// class itself.
const zemra::TypeInfo* ClassGetElementType(const zemra::ClassInfo* klass);
const zemra::TypeInfo* ClassGetType(const zemra::ClassInfo* klass);
zemra::SystemType* ClassGetSystemTypeObject(const zemra::ClassInfo* klass);
const zemra::ClassInfo* ClassFromSystemType(const zemra::Object* systemType);
const zemra::ClassInfo* ClassFromTypeDescriptor(const zemra::TypeInfo* type);
bool ClassHasAttribute(const zemra::ClassInfo* klass, const zemra::ClassInfo* attributeClass);
zemra::Image* ClassGetImage(const zemra::ClassInfo* klass);
// The assembly name of the class's image ("OrvexEngine"); empty for null.
const char* ClassGetAssemblyName(const zemra::ClassInfo* klass);
zemra::Image* GetCorlibImage();
zemra::Domain* GetRootDomain();
// The class's own members, appended in declaration order (not its bases').
void ClassGetMethods(const zemra::ClassInfo* klass, std::vector<const zemra::MethodInfo*>& methods);
void ClassGetFields(const zemra::ClassInfo* klass, std::vector<const zemra::FieldInfo*>& fields);
// Searches the base classes too.
const zemra::FieldInfo* ClassGetFieldByName(const zemra::ClassInfo* klass, const char* name);
const zemra::ClassInfo* ArrayClassOf(const zemra::ClassInfo* elementClass, int32_t rank);

// Methods, fields and types.
// The class's own methods in declaration order, then its bases' unless filter 8 is set: the first method
// with the name (case-sensitive) and parameter count (-1: any) that passes the filter.
const zemra::MethodInfo* FindMethodWithFilter(const zemra::ClassInfo* klass, const char* name,
                                              int32_t parameterCount, int32_t filter);
const zemra::MethodInfo* FindMethod(const zemra::ClassInfo* klass, const char* name, int32_t parameterCount);
const char* MethodGetName(const zemra::MethodInfo* method);
int32_t MethodGetParameterCount(const zemra::MethodInfo* method);
// Null at or beyond the count.
const zemra::TypeInfo* MethodGetParameterType(const zemra::MethodInfo* method, int32_t index);
const zemra::ClassInfo* MethodGetDeclaringClass(const zemra::MethodInfo* method);
const zemra::TypeInfo* MethodGetReturnType(const zemra::MethodInfo* method);
bool MethodIsInstance(const zemra::MethodInfo* method);
bool MethodHasAttribute(const zemra::MethodInfo* method, const zemra::ClassInfo* attributeClass);
// The override of the method in the object's class.
const zemra::MethodInfo* GetVirtualMethodForObject(const zemra::Object* object,
                                                   const zemra::MethodInfo* method);
const char* FieldGetName(const zemra::FieldInfo* field);
const zemra::TypeInfo* FieldGetType(const zemra::FieldInfo* field);
const zemra::ClassInfo* FieldGetParent(const zemra::FieldInfo* field);
uint32_t FieldGetAttributes(const zemra::FieldInfo* field);
// The access bits (mask 0xf) say public (6).
bool FieldIsPublic(uint32_t attributes);
bool FieldHasAttribute(const zemra::ClassInfo* klass, const zemra::FieldInfo* field,
                       const zemra::ClassInfo* attributeClass);
// The standard metadata element type of the type; 0 for null.
int32_t TypeGetKind(const zemra::TypeInfo* type);
const zemra::ClassInfo* TypeGetClassOrElementClass(const zemra::TypeInfo* type);
std::string TypeGetName(const zemra::TypeInfo* type);

// Objects and invocation.
// A new object without a constructor run; null when the class is null or cannot have instances.
zemra::Ref<zemra::Object> InstantiateObject(const zemra::ClassInfo* klass);
// Runs the class's parameterless ".ctor" when it has one; a thrown exception goes to *exception.
void RunDefaultConstructor(zemra::Object* object, zemra::Ref<zemra::Exception>* exception);
// The same for a non-null object, logging a thrown exception (LogScriptingException).
void RunDefaultConstructorAndLogException(zemra::Object* object);
const zemra::ClassInfo* GetClassOfObject(const zemra::Object* object);
// Calls the method with count typed arguments (one per parameter); a managed exception is stored in
// *exception (cleared first) and the result is null.
zemra::Ref<zemra::Object> InvokeMethod(const zemra::MethodInfo* method, zemra::Object* target,
                                       const zemra::InvokeArgument* arguments, int32_t count,
                                       zemra::Ref<zemra::Exception>* exception);
zemra::Ref<zemra::Object> InvokeMethodOnObject(const zemra::MethodInfo* method, zemra::Object* target,
                                               zemra::Ref<zemra::Exception>* exception);

// ScriptRuntime::InvokePrepared: a cached instance method without parameters on a target kept alive by the
// caller; false with *exception set when it threw.
bool InvokePreparedMethod(const zemra::MethodInfo* method, zemra::Object* target,
                          zemra::Ref<zemra::Exception>* exception);

// Strings. A null text gives a null string.
zemra::Ref<zemra::String> StringNew(const char* utf8);
zemra::Ref<zemra::String> StringNewWithLength(const char* utf8, size_t byteLength);
// A managed string argument as UTF-8 text (ScriptingStringToUTF8); null gives the empty text.
std::string StringToCpp(const zemra::String* string);

// Arrays.
// A new array of the element class; the element size is not used (the runtime knows it).
zemra::Ref<zemra::ArrayBase> CreateArray(const zemra::ClassInfo* elementClass, int32_t elementSize,
                                         int32_t length);
zemra::Ref<zemra::ArrayBase> CreateArray2D(const zemra::ClassInfo* elementClass, int32_t length0,
                                           int32_t length1);
// Null gives 0.
int32_t GetArrayLength(const zemra::ArrayBase* array);
// The address of element index; no bounds check: the caller keeps index within the array.
void* ArrayElementPtr(zemra::ArrayBase* array, int32_t index);
// Stores a reference (or a box of the element type) at element index.
void SetArrayElement(zemra::ArrayBase* array, int32_t index, zemra::Object* object);

// Memory and threads.
// A full collection; reference counting leaves nothing to collect.
void CollectGarbage();
zemra::ManagedThread* ThreadAttach(zemra::Domain* domain);
void ThreadDetach(zemra::ManagedThread* thread);
// The calling thread's managed thread; null when it is not attached.
zemra::ManagedThread* ThreadCurrent();

}  // namespace Scripting

// A managed string as UTF-8. A null string gives the empty text. Lenient: a surrogate pair gives one
// four-byte sequence, an unpaired surrogate its own three-byte sequence.
std::string ScriptingStringToUTF8(const zemra::String* string);
// The conversion behind it, for UTF-16 text held elsewhere.
std::string ConvertUtf16ToUtf8Lenient(const char16_t* text, size_t length);
