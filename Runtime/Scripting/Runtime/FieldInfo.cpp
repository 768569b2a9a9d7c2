#include "Runtime/Scripting/Runtime/FieldInfo.h"

#include <cstring>

#include "Runtime/Core/Log/Log.h"

namespace zemra {

FieldInfo::FieldInfo(std::string name, const ClassInfo* parent, TypeResolver type, uint32_t attributes,
                     const Accessor& accessor, const void* member, size_t memberSize)
    : m_Name(std::move(name)),
      m_Parent(parent),
      m_Type(type),
      m_Attributes(attributes),
      m_Accessor(accessor) {
  ORVEX_ASSERT(memberSize <= sizeof(m_Member));
  std::memcpy(m_Member, member, memberSize);
}

void* FieldInfo::GetAddress(Object* instance) const {
  if (IsStatic()) return m_Accessor.address(*this, nullptr);
  if (instance == nullptr || m_Accessor.ownerFromObject == nullptr) return nullptr;
  void* owner = m_Accessor.ownerFromObject(instance);
  return owner != nullptr ? m_Accessor.address(*this, owner) : nullptr;
}

void* FieldInfo::GetAddressInValue(void* value) const {
  if (IsStatic()) return m_Accessor.address(*this, nullptr);
  return value != nullptr ? m_Accessor.address(*this, value) : nullptr;
}

Object* FieldInfo::GetObject(Object* instance) const {
  if (!IsReference()) return nullptr;
  const void* slot = GetAddress(instance);
  return slot != nullptr ? m_Accessor.getObject(slot) : nullptr;
}

bool FieldInfo::SetObject(Object* instance, Object* value) const {
  if (!IsReference()) return false;
  void* slot = GetAddress(instance);
  return slot != nullptr && m_Accessor.setObject(slot, value);
}

Object* FieldInfo::GetObjectAt(const void* slot) const {
  return IsReference() && slot != nullptr ? m_Accessor.getObject(slot) : nullptr;
}

bool FieldInfo::SetObjectAt(void* slot, Object* value) const {
  return IsReference() && slot != nullptr && m_Accessor.setObject(slot, value);
}

}  // namespace zemra
