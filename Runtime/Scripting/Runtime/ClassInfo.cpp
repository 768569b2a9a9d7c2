#include "Runtime/Scripting/Runtime/ClassInfo.h"

#include <algorithm>
#include <new>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/FieldInfo.h"
#include "Runtime/Scripting/Runtime/Image.h"
#include "Runtime/Scripting/Runtime/Internal/RuntimeState.h"
#include "Runtime/Scripting/Runtime/MethodInfo.h"
#include "Runtime/Scripting/Runtime/SystemType.h"

namespace zemra {

const ClassInfo* TypeInfo::GetClassOrElementClass() const {
  return m_Class != nullptr && m_Class->IsArray() ? m_Class->GetElementClass() : m_Class;
}

std::string TypeInfo::GetName() const {
  std::string name = m_Class != nullptr ? m_Class->GetFullName() : std::string();
  if (m_ByRef) name += '&';
  return name;
}

Object* AttributeList::Find(const ClassInfo* attributeClass) const {
  if (attributeClass == nullptr) return nullptr;
  for (const Ref<Object>& attribute : m_Attributes) {
    const ClassInfo* klass = attribute->GetClass();
    if (klass != nullptr && klass->IsSubclassOf(attributeClass)) return attribute.Get();
  }
  return nullptr;
}

std::string ClassInfo::GetFullName() const {
  return m_Namespace.empty() ? m_Name : m_Namespace + "." + m_Name;
}

bool ClassInfo::IsSubclassOf(const ClassInfo* base) const {
  if (base == nullptr) return false;
  if (base == this || base->GetTypeCode() == TypeKind::kObject) return true;
  if (base->IsInterface())
    return std::find(m_AllInterfaces.begin(), m_AllInterfaces.end(), base) != m_AllInterfaces.end();
  const size_t depth = base->m_Ancestors.size() - 1;
  return depth < m_Ancestors.size() && m_Ancestors[depth] == base;
}

int32_t ClassInfo::GetArrayElementSize() const {
  return IsArray() ? m_ElementClass->GetValueSize() : 0;
}

const FieldInfo* ClassInfo::FindField(std::string_view name) const {
  for (const ClassInfo* klass = this; klass != nullptr; klass = klass->m_Parent) {
    for (const FieldInfo* field : klass->m_Fields)
      if (name == field->GetName()) return field;
  }
  return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view name, int32_t parameterCount, int32_t filter) const {
  for (const ClassInfo* klass = this; klass != nullptr; klass = klass->m_Parent) {
    for (const MethodInfo* method : klass->m_Methods) {
      if (name != method->GetName()) continue;
      if (parameterCount != -1 && method->GetParameterCount() != parameterCount) continue;
      if ((filter & kMethodInstanceOnly) != 0 && method->IsStatic()) continue;
      if ((filter & kMethodStaticOnly) != 0 && !method->IsStatic()) continue;
      if ((filter & kMethodWithoutParameters) != 0 && method->GetParameterCount() != 0) continue;
      return method;
    }
    if ((filter & kMethodOwnClassOnly) != 0) break;
  }
  return nullptr;
}

SystemType* ClassInfo::GetSystemType() const {
  if (SystemType* type = m_SystemType.load(std::memory_order_acquire)) return type;
  Mutex::AutoLock lock(detail::GetRuntimeState().lock);
  SystemType* type = m_SystemType.load(std::memory_order_relaxed);
  if (type == nullptr) {
    type = Ref<SystemType>(new SystemType(this)).Detach();  // owned by the class for good
    m_SystemType.store(type, std::memory_order_release);
  }
  return type;
}

const ClassInfo* ClassInfo::GetArrayClass(int32_t rank) const {
  if (rank < 1 || rank > 2) return nullptr;
  std::atomic<const ClassInfo*>& slot = m_ArrayClasses[rank - 1];
  if (const ClassInfo* arrayClass = slot.load(std::memory_order_acquire)) return arrayClass;
  Mutex::AutoLock lock(detail::GetRuntimeState().lock);
  if (const ClassInfo* arrayClass = slot.load(std::memory_order_relaxed)) return arrayClass;
  const ClassInfo* parent = ArrayBase::StaticClass();
  if (parent == nullptr) return nullptr;
  const std::string name = m_Name + (rank == 1 ? "[]" : "[,]");
  detail::ClassDescription description;
  description.image = m_Image;
  description.names = {m_Namespace.c_str(), name.c_str()};
  description.parent = parent;
  description.typeCode = rank == 1 ? TypeKind::kSZArray : TypeKind::kArray;
  description.typeAttributes = kTypePublic | kTypeSealed;
  description.elementClass = this;
  description.rank = rank;
  description.instanceSize = static_cast<int32_t>(sizeof(ArrayBase));
  description.valueSize = static_cast<int32_t>(sizeof(void*));
  const ClassInfo* arrayClass = detail::ClassRegistrar::Create(description);
  slot.store(arrayClass, std::memory_order_release);
  return arrayClass;
}

namespace detail {

ClassInfo* ClassRegistrar::Create(const ClassDescription& description) {
  // Classes live as long as the process: nothing frees them.
  void* memory = ORVEX_MALLOC(kMemScriptRuntime, sizeof(ClassInfo));
  ClassInfo* klass = new (memory) ClassInfo();
  klass->m_Image = description.image;
  klass->m_Namespace = description.names.nameSpace != nullptr ? description.names.nameSpace : "";
  klass->m_Name = description.names.name != nullptr ? description.names.name : "";
  klass->m_Parent = description.parent;
  klass->m_TypeAttributes = description.typeAttributes;
  klass->m_IsValueType = description.isValueType;
  klass->m_IsEnum = description.isEnum;
  klass->m_Rank = description.rank;
  klass->m_ElementClass = description.elementClass != nullptr ? description.elementClass : klass;
  klass->m_GenericArguments = description.genericArguments;
  klass->m_InstanceSize = description.instanceSize;
  klass->m_ValueSize = description.valueSize;
  klass->m_ThisType.m_Kind = klass->m_ByRefType.m_Kind = description.typeCode;
  klass->m_ThisType.m_Class = klass->m_ByRefType.m_Class = klass;
  klass->m_ByRefType.m_ByRef = true;
  klass->m_Factory = description.factory;
  klass->m_ArrayFactories[0] = description.arrays[0];
  klass->m_ArrayFactories[1] = description.arrays[1];
  if (description.parent != nullptr) {
    klass->m_Ancestors = description.parent->m_Ancestors;
    klass->m_AllInterfaces = description.parent->m_AllInterfaces;
  }
  klass->m_Ancestors.push_back(klass);
  return klass;
}

void ClassRegistrar::AddInterface(ClassInfo& klass, const ClassInfo* interfaceClass) {
  klass.m_Interfaces.push_back(interfaceClass);
  auto addOnce = [&klass](const ClassInfo* implemented) {
    if (std::find(klass.m_AllInterfaces.begin(), klass.m_AllInterfaces.end(), implemented) ==
        klass.m_AllInterfaces.end())
      klass.m_AllInterfaces.push_back(implemented);
  };
  addOnce(interfaceClass);
  for (const ClassInfo* inherited : interfaceClass->m_AllInterfaces)
    addOnce(inherited);
}

void ClassRegistrar::AddField(ClassInfo& klass, const FieldInfo* field) {
  klass.m_Fields.push_back(field);
}

void ClassRegistrar::AddMethod(ClassInfo& klass, const MethodInfo* method) {
  klass.m_Methods.push_back(method);
}

void ClassRegistrar::AddAttribute(ClassInfo& klass, Ref<Object> attribute) {
  klass.m_Attributes.Add(std::move(attribute));
}

void ClassRegistrar::AddTypeAttributes(ClassInfo& klass, uint32_t bits) {
  klass.m_TypeAttributes |= bits;
}

void ClassRegistrar::Publish(ClassInfo& klass, std::atomic<const ClassInfo*>& slot) {
  Mutex::AutoLock lock(GetRuntimeState().lock);
  if (klass.m_Image != nullptr) klass.m_Image->Insert(&klass);
  slot.store(&klass, std::memory_order_release);
}

const ClassInfo* ClassRegistrar::GetOrCreate(std::atomic<const ClassInfo*>& slot,
                                             const ClassInfo* (*make)()) {
  if (const ClassInfo* klass = slot.load(std::memory_order_acquire)) return klass;
  Mutex::AutoLock lock(GetRuntimeState().lock);
  const ClassInfo* klass = slot.load(std::memory_order_relaxed);
  if (klass == nullptr) {
    klass = make();
    if (klass != nullptr) slot.store(klass, std::memory_order_release);
  }
  return klass;
}

ArrayFactory ClassRegistrar::GetArrayFactory(const ClassInfo& klass, int32_t rank) {
  return rank >= 1 && rank <= 2 ? klass.m_ArrayFactories[rank - 1] : nullptr;
}

}  // namespace detail

}  // namespace zemra
