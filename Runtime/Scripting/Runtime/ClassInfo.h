#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {

class ArrayBase;
class ClassInfo;
class FieldInfo;
class Image;
class MethodInfo;
class SystemType;
namespace detail {
class ClassRegistrar;
}

// Element type codes of the runtime's type descriptors (the standard metadata element types).
enum class TypeKind : int32_t {
  kVoid = 0x01,
  kBoolean = 0x02,
  kChar = 0x03,
  kSByte = 0x04,
  kByte = 0x05,
  kInt16 = 0x06,
  kUInt16 = 0x07,
  kInt32 = 0x08,
  kUInt32 = 0x09,
  kInt64 = 0x0a,
  kUInt64 = 0x0b,
  kSingle = 0x0c,
  kDouble = 0x0d,
  kString = 0x0e,
  kValueType = 0x11,
  kClass = 0x12,
  kArray = 0x14,
  kGenericInstance = 0x15,
  kIntPtr = 0x18,
  kObject = 0x1c,
  kSZArray = 0x1d,
};

// Type attribute bits a class reports (the standard metadata TypeAttributes).
enum TypeAttributeBits : uint32_t {
  kTypePublic = 0x1,
  kTypeInterface = 0x20,
  kTypeAbstract = 0x80,
  kTypeSealed = 0x100,
  kTypeSerializable = 0x2000,
};

// Field attribute bits (the standard metadata FieldAttributes). Access is the low three bits.
enum FieldAttributeBits : uint32_t {
  kFieldAccessMask = 0x7,
  kFieldPrivate = 0x1,
  kFieldAssembly = 0x3,
  kFieldFamily = 0x4,
  kFieldPublic = 0x6,
  kFieldStatic = 0x10,
  kFieldInitOnly = 0x20,
  kFieldLiteral = 0x40,
  kFieldNotSerialized = 0x80,
};

// Filters of ClassInfo::FindMethod.
enum MethodFilterBits : int32_t {
  kMethodInstanceOnly = 1,
  kMethodStaticOnly = 2,
  kMethodWithoutParameters = 4,
  kMethodOwnClassOnly = 8,
};

// A type descriptor: a class seen as a value or as a reference to a value ("T&").
class TypeInfo {
 public:
  TypeKind GetKind() const { return m_Kind; }
  const ClassInfo* GetClass() const { return m_Class; }
  // Arrays give their element class, every other type its own class.
  const ClassInfo* GetClassOrElementClass() const;
  bool IsByRef() const { return m_ByRef; }
  // "System.Int32", "OrvexEngine.Vector3&", "System.String[]".
  std::string GetName() const;

 private:
  friend class detail::ClassRegistrar;
  TypeKind m_Kind = TypeKind::kClass;
  const ClassInfo* m_Class = nullptr;
  bool m_ByRef = false;
};

// Resolves a member's type when asked, so classes may name each other in any registration order.
using TypeResolver = const TypeInfo* (*)();

// Custom attributes attached to a class, field or method: attribute objects, in the order given.
class AttributeList {
 public:
  bool Has(const ClassInfo* attributeClass) const { return Find(attributeClass) != nullptr; }
  // The first attribute of that class or a class derived from it; null when none.
  Object* Find(const ClassInfo* attributeClass) const;
  const std::vector<Ref<Object>>& GetAll() const { return m_Attributes; }
  void Add(Ref<Object> attribute) { m_Attributes.push_back(std::move(attribute)); }

 private:
  std::vector<Ref<Object>> m_Attributes;
};

namespace detail {
using ObjectFactory = Ref<Object> (*)();
using ArrayFactory = Ref<ArrayBase> (*)(const ClassInfo* arrayClass, int32_t length0, int32_t length1);

// Everything a class is created with; members and interfaces are added by its reflect list afterwards.
struct ClassDescription {
  Image* image = nullptr;
  ClassNames names{"", ""};
  const ClassInfo* parent = nullptr;
  TypeKind typeCode = TypeKind::kClass;
  uint32_t typeAttributes = kTypePublic;
  bool isValueType = false;
  bool isEnum = false;
  const ClassInfo* elementClass = nullptr;  // arrays: the element; enums: the underlying type
  int32_t rank = 0;
  std::vector<const ClassInfo*> genericArguments;
  int32_t instanceSize = 0;
  int32_t valueSize = 0;
  ObjectFactory factory = nullptr;
  ArrayFactory arrays[2] = {nullptr, nullptr};
};

}  // namespace detail

// One per managed class: identity, kind, its own fields and methods in declaration order, attributes and
// how to make instances. Created by registration (Image::Add, Reflect.h) and never destroyed.
class ClassInfo {
 public:
  ClassInfo(const ClassInfo&) = delete;
  ClassInfo& operator=(const ClassInfo&) = delete;

  Image* GetImage() const { return m_Image; }
  const char* GetNamespace() const { return m_Namespace.c_str(); }
  const char* GetName() const { return m_Name.c_str(); }
  // "Namespace.Name", or the bare name without a namespace.
  std::string GetFullName() const;
  const ClassInfo* GetParent() const { return m_Parent; }
  // The interfaces this class declares itself.
  const std::vector<const ClassInfo*>& GetInterfaces() const { return m_Interfaces; }

  // Interfaces count; a class is its own subclass; every class is a subclass of System.Object.
  bool IsSubclassOf(const ClassInfo* base) const;

  TypeKind GetTypeCode() const { return m_ThisType.GetKind(); }
  uint32_t GetTypeAttributes() const { return m_TypeAttributes; }
  bool IsAbstract() const { return (m_TypeAttributes & kTypeAbstract) != 0; }
  bool IsInterface() const { return (m_TypeAttributes & kTypeInterface) != 0; }
  bool IsSealed() const { return (m_TypeAttributes & kTypeSealed) != 0; }
  bool IsSerializable() const { return (m_TypeAttributes & kTypeSerializable) != 0; }
  bool IsValueType() const { return m_IsValueType; }
  bool IsEnum() const { return m_IsEnum; }
  // A constructed generic class (List`1 of some element).
  bool IsGeneric() const { return !m_GenericArguments.empty(); }
  bool IsArray() const { return m_Rank > 0; }
  int32_t GetRank() const { return m_Rank; }
  // Arrays: the element class; enums: the underlying type's class; every other class: itself.
  const ClassInfo* GetElementClass() const { return m_ElementClass; }
  const std::vector<const ClassInfo*>& GetGenericArguments() const { return m_GenericArguments; }

  // Size of a value of this class where it is stored: the value itself or one reference.
  int32_t GetValueSize() const { return m_ValueSize; }
  int32_t GetInstanceSize() const { return m_InstanceSize; }
  // Arrays: the size of one element; 0 for other classes.
  int32_t GetArrayElementSize() const;

  const TypeInfo* GetType() const { return &m_ThisType; }
  const TypeInfo* GetByRefType() const { return &m_ByRefType; }

  // Own members only, in declaration order.
  const std::vector<const FieldInfo*>& GetFields() const { return m_Fields; }
  const std::vector<const MethodInfo*>& GetMethods() const { return m_Methods; }
  // Searches this class, then its bases.
  const FieldInfo* FindField(std::string_view name) const;
  // parameterCount -1 accepts any count; filter bits are MethodFilterBits. The first overload found wins;
  // base classes are searched unless kMethodOwnClassOnly is set.
  const MethodInfo* FindMethod(std::string_view name, int32_t parameterCount = -1, int32_t filter = 0) const;

  bool HasAttribute(const ClassInfo* attributeClass) const { return m_Attributes.Has(attributeClass); }
  const AttributeList& GetAttributes() const { return m_Attributes; }

  // Whether ObjectNew can make an instance (abstract classes and interfaces cannot).
  bool CanCreateInstance() const { return m_Factory != nullptr; }
  // The managed System.Type object of this class, made on first request and kept for good.
  SystemType* GetSystemType() const;
  // The array class with this element class and rank (1 or 2), made on first request; null for other ranks.
  const ClassInfo* GetArrayClass(int32_t rank) const;

 private:
  friend class detail::ClassRegistrar;
  ClassInfo() = default;

  Image* m_Image = nullptr;
  std::string m_Namespace;
  std::string m_Name;
  const ClassInfo* m_Parent = nullptr;
  std::vector<const ClassInfo*> m_Interfaces;
  // Root first, this class last: an is-a test is one index and one compare.
  std::vector<const ClassInfo*> m_Ancestors;
  // Every interface this class implements, directly, through its bases or through other interfaces.
  std::vector<const ClassInfo*> m_AllInterfaces;
  uint32_t m_TypeAttributes = 0;
  bool m_IsValueType = false;
  bool m_IsEnum = false;
  int32_t m_Rank = 0;
  const ClassInfo* m_ElementClass = nullptr;
  std::vector<const ClassInfo*> m_GenericArguments;
  int32_t m_InstanceSize = 0;
  int32_t m_ValueSize = 0;
  TypeInfo m_ThisType;
  TypeInfo m_ByRefType;
  std::vector<const FieldInfo*> m_Fields;
  std::vector<const MethodInfo*> m_Methods;
  AttributeList m_Attributes;
  detail::ObjectFactory m_Factory = nullptr;
  detail::ArrayFactory m_ArrayFactories[2] = {nullptr, nullptr};
  mutable std::atomic<const ClassInfo*> m_ArrayClasses[2] = {nullptr, nullptr};
  mutable std::atomic<SystemType*> m_SystemType{nullptr};
};

namespace detail {
// The registration side of ClassInfo, used by Image::Add, the reflect lists and the classes made on demand.
class ClassRegistrar {
 public:
  static ClassInfo* Create(const ClassDescription& description);
  static void AddInterface(ClassInfo& klass, const ClassInfo* interfaceClass);
  static void AddField(ClassInfo& klass, const FieldInfo* field);
  static void AddMethod(ClassInfo& klass, const MethodInfo* method);
  static void AddAttribute(ClassInfo& klass, Ref<Object> attribute);
  static void AddTypeAttributes(ClassInfo& klass, uint32_t bits);
  // Makes the class findable by name in its image and publishes it to the slot of its C++ type.
  static void Publish(ClassInfo& klass, std::atomic<const ClassInfo*>& slot);
  // For classes made on demand (arrays, lists, delegates): runs make once under the runtime lock and
  // publishes the result to slot. make may give null (an element class not registered yet); then
  // nothing is stored and the next call tries again.
  static const ClassInfo* GetOrCreate(std::atomic<const ClassInfo*>& slot, const ClassInfo* (*make)());
  static detail::ObjectFactory GetFactory(const ClassInfo& klass) { return klass.m_Factory; }
  static detail::ArrayFactory GetArrayFactory(const ClassInfo& klass, int32_t rank);
};
}  // namespace detail

}  // namespace zemra
