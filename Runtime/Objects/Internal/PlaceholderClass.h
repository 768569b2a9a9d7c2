#pragma once

// Only the class registration list includes this: every class ID resolves to one C++ type per program.

#include <type_traits>

#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/ObjectDefines.h"

template <int ID>
class PlaceholderClass;

template <int ID>
struct ClassTypeFor {
  using type = PlaceholderClass<ID>;
};

// Stands in for an engine class that is not written yet: it has the class's ID, base, name and abstract
// flag, so derivation tests and creation by name or ID work, and no fields.
template <int ID>
class PlaceholderClass : public ClassTypeFor<ClassList::GetBaseClassID(ID)>::type {
 public:
  using Super = typename ClassTypeFor<ClassList::GetBaseClassID(ID)>::type;
  static constexpr int kClassID = ID;
  static const char* GetClassStringStatic() { return ClassList::GetClassName(ID); }
  static void InitializeClassInfo() { ObjectRegistration::RegisterClassInfoFor<PlaceholderClass>(); }

  PlaceholderClass(MemLabel label, ObjectCreationMode mode) requires
      std::is_constructible_v<Super, MemLabel, ObjectCreationMode> : Super(label, mode) {}
  PlaceholderClass(MemLabel label,
                   ObjectCreationMode) requires(!std::is_constructible_v<Super, MemLabel, ObjectCreationMode>)
      : Super(label) {}
  int GetClassIDVirtual() const override { return ID; }
  bool IsExemptClass() const override { return ClassList::IsExemptClass(ID); }
  bool HasInstanceDependentLayout() const override { return ID == ClassID::ScriptBehaviour; }
};
