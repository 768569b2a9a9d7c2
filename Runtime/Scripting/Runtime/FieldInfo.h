#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>

#include "Runtime/Scripting/Runtime/ClassInfo.h"

namespace zemra {

// A field of a managed class or value type. It holds a typed accessor (made from the C++ member pointer by
// the reflect list), not a byte offset: the storage is reached through GetAddress, and reference fields
// through GetObject / SetObject, which check classes.
class FieldInfo {
 public:
  struct Accessor {
    // Address of the field inside the owner (a pointer to the declaring C++ type), or of a static field.
    void* (*address)(const FieldInfo& field, void* owner) = nullptr;
    // Reference classes only: the declaring C++ type inside an object, or null when the object is not one.
    void* (*ownerFromObject)(Object* object) = nullptr;
    // Reference fields only: read and write the stored reference.
    Object* (*getObject)(const void* slot) = nullptr;
    bool (*setObject)(void* slot, Object* value) = nullptr;
    // The C++ type of the stored value, for checked typed access.
    const std::type_info* storedType = nullptr;
  };

  FieldInfo(std::string name, const ClassInfo* parent, TypeResolver type, uint32_t attributes,
            const Accessor& accessor, const void* member, size_t memberSize);
  FieldInfo(const FieldInfo&) = delete;
  FieldInfo& operator=(const FieldInfo&) = delete;

  const char* GetName() const { return m_Name.c_str(); }
  // The declaring class.
  const ClassInfo* GetParent() const { return m_Parent; }
  // Null while the field's class is not registered.
  const TypeInfo* GetType() const { return m_Type(); }
  uint32_t GetAttributes() const { return m_Attributes; }
  bool IsStatic() const { return (m_Attributes & kFieldStatic) != 0; }
  bool IsPublic() const { return (m_Attributes & kFieldAccessMask) == kFieldPublic; }
  bool IsReference() const { return m_Accessor.getObject != nullptr; }
  bool HasAttribute(const ClassInfo* attributeClass) const { return m_FieldAttributes.Has(attributeClass); }
  const AttributeList& GetAttributeList() const { return m_FieldAttributes; }
  AttributeList& EditAttributeList() { return m_FieldAttributes; }

  // The field's storage in an instance of a reference class; null when the instance is null or not of
  // the declaring class. Static fields ignore the instance.
  void* GetAddress(Object* instance) const;
  // The field's storage inside a value of the declaring value type.
  void* GetAddressInValue(void* value) const;

  // Checked typed access: null when the storage is not a V or the instance does not fit.
  template <class V>
  V* GetValuePointer(Object* instance) const {
    return IsStoredAs(typeid(V)) ? static_cast<V*>(GetAddress(instance)) : nullptr;
  }
  bool IsStoredAs(const std::type_info& type) const { return *m_Accessor.storedType == type; }

  // Reference fields: the object held (borrowed), or null.
  Object* GetObject(Object* instance) const;
  // Reference fields: stores value; false when the field is no reference field, the instance does not fit
  // or value is not of the field's class.
  bool SetObject(Object* instance, Object* value) const;
  // The same on the field's storage as GetAddress or GetAddressInValue gave it (a reference field of a
  // struct has no instance to go through).
  Object* GetObjectAt(const void* slot) const;
  bool SetObjectAt(void* slot, Object* value) const;

  // The raw member pointer the accessor was made from (reflect lists only).
  const unsigned char* GetMemberBytes() const { return m_Member; }

 private:
  std::string m_Name;
  const ClassInfo* m_Parent;
  TypeResolver m_Type;
  uint32_t m_Attributes;
  Accessor m_Accessor;
  AttributeList m_FieldAttributes;
  alignas(16) unsigned char m_Member[16] = {};
};

}  // namespace zemra
