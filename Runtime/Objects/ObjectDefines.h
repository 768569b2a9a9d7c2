#pragma once

#include <new>
#include <type_traits>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/Object.h"

// How an engine class joins the registry: a row in ClassList.h, then in the class body
//
//   class Transform : public Component {
//     ORVEX_CLASS(Transform, Component)
//     ORVEX_DECLARE_TRANSFER
//    public:
//     Transform(MemLabel label, ObjectCreationMode mode);
//     ...
//   };
//
// in the class's .cpp its Transfer routine followed by ORVEX_IMPLEMENT_TRANSFER(Transform), which
// instantiates the routine for the four transfer kinds behind Object's transfer slots, and a
// RegisterWrittenClass<Transform>() line in its library's registration function (ClassRegistration.h).
// Until a class is written, the registration list produces a placeholder with the row's ID, base, name and
// abstract flag.

namespace ObjectRegistration {

inline Object* ProduceNothing(int, MemLabel, ObjectCreationMode) {
  return nullptr;
}

// Allocates the class's instance under the label and constructs it; the object is not registered yet.
template <class T>
Object* ProduceInstance(int /*classID*/, MemLabel label, ObjectCreationMode mode) {
  void* memory = ORVEX_MALLOC_ALIGNED(label, sizeof(T), alignof(T) > 16 ? int(alignof(T)) : 16);
  if (memory == nullptr) return nullptr;
  if constexpr (std::is_constructible_v<T, MemLabel, ObjectCreationMode>)
    return new (memory) T(label, mode);
  else
    return new (memory) T(label);
}

// The body of every class's InitializeClassInfo: its base first, then its own record.
template <class T>
void RegisterClassInfoFor() {
  using Base = typename T::Super;
  static_assert(std::is_base_of_v<Base, T>);
  static_assert(T::kClassID != Base::kClassID, "the class lacks its own ORVEX_CLASS line");
  if (Object::GetClassInfo(Base::kClassID) == nullptr) Base::InitializeClassInfo();
  constexpr bool isAbstract = ClassList::IsAbstract(T::kClassID);
  ObjectFactory factory = &ProduceNothing;
  if constexpr (!isAbstract && !std::is_abstract_v<T>) factory = &ProduceInstance<T>;
  static_assert(isAbstract || !std::is_abstract_v<T>,
                "a class its row calls concrete cannot be abstract in C++");
  Object::RegisterClassInfo(T::kClassID, Base::kClassID, T::GetClassStringStatic(),
                            static_cast<int>(sizeof(T)), factory, isAbstract);
}

}  // namespace ObjectRegistration

#define ORVEX_CLASS(Name, BaseClass)                                                 \
 public:                                                                             \
  using Super = BaseClass;                                                           \
  static constexpr int kClassID = ::ClassID::Name;                                   \
  static const char* GetClassStringStatic() {                                        \
    return #Name;                                                                    \
  }                                                                                  \
  static void InitializeClassInfo() {                                                \
    ::ObjectRegistration::RegisterClassInfoFor<Name>();                              \
  }                                                                                  \
  int GetClassIDVirtual() const override {                                           \
    return kClassID;                                                                 \
  }                                                                                  \
  static_assert(::ClassList::GetBaseClassID(::ClassID::Name) == BaseClass::kClassID, \
                "the base named here differs from the class's row in ClassList.h");  \
                                                                                     \
 private:

#define ORVEX_DECLARE_TRANSFER                                \
 public:                                                      \
  template <class TransferFunction>                           \
  void Transfer(TransferFunction& transfer);                  \
  void TransferWrite(BinaryWriteTransfer& transfer) override; \
  void TransferRead(BinaryReadTransfer& transfer) override;   \
  void TransferRemap(PPtrRemapTransfer& transfer) override;   \
  void TransferTypeTree(TypeTreeTransfer& transfer) override; \
                                                              \
 private:

// In the class's .cpp, after the Transfer routine, with the four transfer headers included. The routine
// is also instantiated explicitly: derived classes in other files call it as Super::Transfer, and an
// optimised build would otherwise inline the uses here and emit no copy for them to link against.
#define ORVEX_IMPLEMENT_TRANSFER(Class)                                     \
  void Class::TransferWrite(BinaryWriteTransfer& transfer) {                \
    Transfer(transfer);                                                     \
  }                                                                         \
  void Class::TransferRead(BinaryReadTransfer& transfer) {                  \
    Transfer(transfer);                                                     \
  }                                                                         \
  void Class::TransferRemap(PPtrRemapTransfer& transfer) {                  \
    Transfer(transfer);                                                     \
  }                                                                         \
  void Class::TransferTypeTree(TypeTreeTransfer& transfer) {                \
    Transfer(transfer);                                                     \
  }                                                                         \
  template void Class::Transfer<BinaryWriteTransfer>(BinaryWriteTransfer&); \
  template void Class::Transfer<BinaryReadTransfer>(BinaryReadTransfer&);   \
  template void Class::Transfer<PPtrRemapTransfer>(PPtrRemapTransfer&);     \
  template void Class::Transfer<TypeTreeTransfer>(TypeTreeTransfer&);
