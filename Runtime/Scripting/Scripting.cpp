#include "Runtime/Scripting/Scripting.h"

#include <cstring>

#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/FieldInfo.h"
#include "Runtime/Scripting/Runtime/Image.h"
#include "Runtime/Scripting/Runtime/MethodInfo.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/Runtime/SystemType.h"
#include "Runtime/Scripting/Runtime/Unicode.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace Scripting {

const zemra::ClassInfo* ClassFromName(const zemra::Image* image, const char* nameSpace, const char* name) {
  if (nameSpace == nullptr || name == nullptr) return nullptr;
  return zemra::ScriptRuntime::ClassFromName(image, nameSpace, name);
}

const char* ClassGetName(const zemra::ClassInfo* klass) {
  return klass != nullptr ? klass->GetName() : "";
}

const char* ClassGetNamespace(const zemra::ClassInfo* klass) {
  return klass != nullptr ? klass->GetNamespace() : "";
}

const zemra::ClassInfo* ClassGetParent(const zemra::ClassInfo* klass) {
  return klass != nullptr ? klass->GetParent() : nullptr;
}

bool IsGenericList(const zemra::ClassInfo* klass) {
  return klass != nullptr && std::strcmp(klass->GetName(), "List`1") == 0 &&
         klass->GetImage() == zemra::ScriptRuntime::CorlibImage();
}

bool ClassIsValueType(const zemra::ClassInfo* klass) {
  return klass != nullptr && klass->IsValueType();
}

bool ClassIsAbstract(const zemra::ClassInfo* klass) {
  return klass != nullptr && klass->IsAbstract();
}

bool ClassIsInterface(const zemra::ClassInfo* klass) {
  return klass != nullptr && klass->IsInterface();
}

bool ClassIsGeneric(const zemra::ClassInfo* klass) {
  return klass != nullptr && klass->IsGeneric();
}

bool ClassIsEnum(const zemra::ClassInfo* klass) {
  return klass != nullptr && klass->IsEnum();
}

uint32_t ClassGetFlags(const zemra::ClassInfo* klass) {
  return klass != nullptr ? klass->GetTypeAttributes() : 0;
}

int32_t ClassGetValueSize(const zemra::ClassInfo* klass) {
  return klass != nullptr ? klass->GetValueSize() : 0;
}

int32_t ClassGetInstanceFieldsSize(const zemra::ClassInfo* klass) {
  return klass != nullptr ? klass->GetInstanceSize() : 0;
}

int32_t ClassGetArrayElementSize(const zemra::ClassInfo* klass) {
  return klass != nullptr ? klass->GetArrayElementSize() : 0;
}

const zemra::TypeInfo* ClassGetElementType(const zemra::ClassInfo* klass) {
  if (klass == nullptr) return nullptr;
  const zemra::ClassInfo* element = klass->GetElementClass();
  return element != nullptr && element != klass ? element->GetType() : nullptr;
}

const zemra::TypeInfo* ClassGetType(const zemra::ClassInfo* klass) {
  return klass != nullptr ? klass->GetType() : nullptr;
}

zemra::SystemType* ClassGetSystemTypeObject(const zemra::ClassInfo* klass) {
  return klass != nullptr ? klass->GetSystemType() : nullptr;
}

const zemra::ClassInfo* ClassFromSystemType(const zemra::Object* systemType) {
  const auto* type = zemra::As<zemra::SystemType>(const_cast<zemra::Object*>(systemType));
  return type != nullptr ? type->GetClassInfo() : nullptr;
}

const zemra::ClassInfo* ClassFromTypeDescriptor(const zemra::TypeInfo* type) {
  return type != nullptr ? type->GetClass() : nullptr;
}

bool ClassHasAttribute(const zemra::ClassInfo* klass, const zemra::ClassInfo* attributeClass) {
  return klass != nullptr && attributeClass != nullptr && klass->HasAttribute(attributeClass);
}

zemra::Image* ClassGetImage(const zemra::ClassInfo* klass) {
  return klass != nullptr ? klass->GetImage() : nullptr;
}

const char* ClassGetAssemblyName(const zemra::ClassInfo* klass) {
  const zemra::Image* image = ClassGetImage(klass);
  return image != nullptr ? image->GetAssemblyName() : "";
}

zemra::Image* GetCorlibImage() {
  return zemra::ScriptRuntime::CorlibImage();
}

zemra::Domain* GetRootDomain() {
  return zemra::ScriptRuntime::GetRootDomain();
}

void ClassGetMethods(const zemra::ClassInfo* klass, std::vector<const zemra::MethodInfo*>& methods) {
  if (klass == nullptr) return;
  methods.insert(methods.end(), klass->GetMethods().begin(), klass->GetMethods().end());
}

void ClassGetFields(const zemra::ClassInfo* klass, std::vector<const zemra::FieldInfo*>& fields) {
  if (klass == nullptr) return;
  fields.insert(fields.end(), klass->GetFields().begin(), klass->GetFields().end());
}

const zemra::FieldInfo* ClassGetFieldByName(const zemra::ClassInfo* klass, const char* name) {
  return klass != nullptr && name != nullptr ? klass->FindField(name) : nullptr;
}

const zemra::ClassInfo* ArrayClassOf(const zemra::ClassInfo* elementClass, int32_t rank) {
  return zemra::ScriptRuntime::ArrayClassOf(elementClass, rank);
}

const zemra::MethodInfo* FindMethodWithFilter(const zemra::ClassInfo* klass, const char* name,
                                              int32_t parameterCount, int32_t filter) {
  if (klass == nullptr || name == nullptr) return nullptr;
  return klass->FindMethod(name, parameterCount, filter);
}

const zemra::MethodInfo* FindMethod(const zemra::ClassInfo* klass, const char* name, int32_t parameterCount) {
  return FindMethodWithFilter(klass, name, parameterCount, kMethodFilterNone);
}

const char* MethodGetName(const zemra::MethodInfo* method) {
  return method != nullptr ? method->GetName() : "";
}

int32_t MethodGetParameterCount(const zemra::MethodInfo* method) {
  return method != nullptr ? method->GetParameterCount() : 0;
}

const zemra::TypeInfo* MethodGetParameterType(const zemra::MethodInfo* method, int32_t index) {
  return method != nullptr ? method->GetParameterType(index) : nullptr;
}

const zemra::ClassInfo* MethodGetDeclaringClass(const zemra::MethodInfo* method) {
  return method != nullptr ? method->GetDeclaringClass() : nullptr;
}

const zemra::TypeInfo* MethodGetReturnType(const zemra::MethodInfo* method) {
  return method != nullptr ? method->GetReturnType() : nullptr;
}

bool MethodIsInstance(const zemra::MethodInfo* method) {
  return method != nullptr && method->IsInstance();
}

bool MethodHasAttribute(const zemra::MethodInfo* method, const zemra::ClassInfo* attributeClass) {
  return method != nullptr && attributeClass != nullptr && method->HasAttribute(attributeClass);
}

const zemra::MethodInfo* GetVirtualMethodForObject(const zemra::Object* object,
                                                   const zemra::MethodInfo* method) {
  if (method == nullptr) return nullptr;
  return object != nullptr ? method->FindOverride(object->GetClass()) : method;
}

const char* FieldGetName(const zemra::FieldInfo* field) {
  return field != nullptr ? field->GetName() : "";
}

const zemra::TypeInfo* FieldGetType(const zemra::FieldInfo* field) {
  return field != nullptr ? field->GetType() : nullptr;
}

const zemra::ClassInfo* FieldGetParent(const zemra::FieldInfo* field) {
  return field != nullptr ? field->GetParent() : nullptr;
}

uint32_t FieldGetAttributes(const zemra::FieldInfo* field) {
  return field != nullptr ? field->GetAttributes() : 0;
}

bool FieldIsPublic(uint32_t attributes) {
  return (attributes & 0xf) == zemra::kFieldPublic;
}

bool FieldHasAttribute(const zemra::ClassInfo* /*klass*/, const zemra::FieldInfo* field,
                       const zemra::ClassInfo* attributeClass) {
  return field != nullptr && attributeClass != nullptr && field->HasAttribute(attributeClass);
}

int32_t TypeGetKind(const zemra::TypeInfo* type) {
  return type != nullptr ? static_cast<int32_t>(type->GetKind()) : 0;
}

const zemra::ClassInfo* TypeGetClassOrElementClass(const zemra::TypeInfo* type) {
  return type != nullptr ? type->GetClassOrElementClass() : nullptr;
}

std::string TypeGetName(const zemra::TypeInfo* type) {
  return type != nullptr ? type->GetName() : std::string();
}

zemra::Ref<zemra::Object> InstantiateObject(const zemra::ClassInfo* klass) {
  return zemra::ScriptRuntime::ObjectNewOrNull(klass);
}

void RunDefaultConstructor(zemra::Object* object, zemra::Ref<zemra::Exception>* exception) {
  if (exception != nullptr) exception->Reset();
  if (object == nullptr) return;
  const zemra::MethodInfo* constructor =
      FindMethodWithFilter(object->GetClass(), ".ctor", 0, kMethodFilterInstanceOnly);
  if (constructor != nullptr) zemra::ScriptRuntime::RuntimeInvoke(constructor, object, {}, exception);
}

void RunDefaultConstructorAndLogException(zemra::Object* object) {
  if (object == nullptr) return;
  zemra::Ref<zemra::Exception> exception;
  RunDefaultConstructor(object, &exception);
  if (exception) LogScriptingException(exception.Get(), 0, "");
}

const zemra::ClassInfo* GetClassOfObject(const zemra::Object* object) {
  return object != nullptr ? object->GetClass() : nullptr;
}

zemra::Ref<zemra::Object> InvokeMethod(const zemra::MethodInfo* method, zemra::Object* target,
                                       const zemra::InvokeArgument* arguments, int32_t count,
                                       zemra::Ref<zemra::Exception>* exception) {
  return zemra::ScriptRuntime::RuntimeInvoke(method, target, {arguments, size_t(count)}, exception);
}

zemra::Ref<zemra::Object> InvokeMethodOnObject(const zemra::MethodInfo* method, zemra::Object* target,
                                               zemra::Ref<zemra::Exception>* exception) {
  return zemra::ScriptRuntime::RuntimeInvoke(method, target, {}, exception);
}

bool InvokePreparedMethod(const zemra::MethodInfo* method, zemra::Object* target,
                          zemra::Ref<zemra::Exception>* exception) {
  return zemra::ScriptRuntime::InvokePrepared(method, target, exception);
}

zemra::Ref<zemra::String> StringNew(const char* utf8) {
  return zemra::ScriptRuntime::StringNewUtf8(utf8);
}

zemra::Ref<zemra::String> StringNewWithLength(const char* utf8, size_t byteLength) {
  return zemra::ScriptRuntime::StringNewUtf8Len(utf8, byteLength);
}

std::string StringToCpp(const zemra::String* string) {
  return ScriptingStringToUTF8(string);
}

zemra::Ref<zemra::ArrayBase> CreateArray(const zemra::ClassInfo* elementClass, int32_t /*elementSize*/,
                                         int32_t length) {
  return zemra::ScriptRuntime::NewArray(ArrayClassOf(elementClass, 1), length);
}

zemra::Ref<zemra::ArrayBase> CreateArray2D(const zemra::ClassInfo* elementClass, int32_t length0,
                                           int32_t length1) {
  return zemra::ScriptRuntime::NewArray2D(ArrayClassOf(elementClass, 2), length0, length1);
}

int32_t GetArrayLength(const zemra::ArrayBase* array) {
  return array != nullptr ? array->GetLength() : 0;
}

void* ArrayElementPtr(zemra::ArrayBase* array, int32_t index) {
  return array->GetElementAddress(index);
}

void SetArrayElement(zemra::ArrayBase* array, int32_t index, zemra::Object* object) {
  array->SetValue(index, object);
}

void CollectGarbage() {
  zemra::ScriptRuntime::CollectGarbage();
}

zemra::ManagedThread* ThreadAttach(zemra::Domain* domain) {
  return zemra::ScriptRuntime::ThreadAttach(domain);
}

void ThreadDetach(zemra::ManagedThread* thread) {
  zemra::ScriptRuntime::ThreadDetach(thread);
}

zemra::ManagedThread* ThreadCurrent() {
  return zemra::ScriptRuntime::ThreadCurrent();
}

}  // namespace Scripting

std::string ConvertUtf16ToUtf8Lenient(const char16_t* text, size_t length) {
  // The engine's lenient rule: an unpaired surrogate keeps its own value, written as three bytes.
  return zemra::Utf16ToUtf8(std::u16string_view(text, length), zemra::UnpairedSurrogate::kEncodeAsIs);
}

std::string ScriptingStringToUTF8(const zemra::String* string) {
  if (string == nullptr) return std::string();
  return ConvertUtf16ToUtf8Lenient(string->GetChars(), static_cast<size_t>(string->GetLength()));
}
