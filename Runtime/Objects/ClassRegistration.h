#pragma once

// How engine classes reach the class registry. Every library that writes engine classes has one
// registration function listing them (RegisterWrittenClass<T>() each, bases in any order); the player's
// module list hands those functions to RegisterAllClasses, which registers the object model's own classes,
// then each library's, then the modules' (RegisterModuleClasses), and finally a placeholder for every row
// of ClassList.h that nobody wrote. The object model never includes a header of a library above it.

#include <span>
#include <type_traits>

#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/ObjectDefines.h"

// Stands in for an engine class that no library has written yet: an instance of the nearest written
// ancestor's C++ class that answers with the row's class ID. Name, base and abstract flag come from the row,
// so derivation tests and creation by name or ID work, and casting it to any written class it derives from
// is sound.
template <class Written>
class PlaceholderOf final : public Written {
 public:
  PlaceholderOf(int classID, MemLabel label, ObjectCreationMode mode) requires
      std::is_constructible_v<Written, MemLabel, ObjectCreationMode> : Written(label, mode),
                                                                       m_ClassID(classID) {}
  PlaceholderOf(int classID, MemLabel label,
                ObjectCreationMode) requires(!std::is_constructible_v<Written, MemLabel, ObjectCreationMode>)
      : Written(label), m_ClassID(classID) {}
  int GetClassIDVirtual() const override { return m_ClassID; }
  bool IsExemptClass() const override { return ClassList::IsExemptClass(m_ClassID); }
  bool HasInstanceDependentLayout() const override { return m_ClassID == ClassID::ScriptBehaviour; }

 private:
  int m_ClassID;
};

namespace ObjectRegistration {

// Whether a class defines a hook itself; one it merely inherits belongs to its base and must not run twice.
// The two functions are told apart as template arguments: g++ with -fsanitize=undefined will not fold an
// address comparison of functions whose address the translation unit has already taken.
template <auto Function>
struct HookIdentity {};

#define ORVEX_DECLARES_HOOK(Hook)                                                    \
  template <class T>                                                                 \
  constexpr bool Declares##Hook() {                                                  \
    if constexpr (!requires { T::Hook(); })                                          \
      return false;                                                                  \
    else if constexpr (!requires { T::Super::Hook(); })                              \
      return true;                                                                   \
    else                                                                             \
      return !std::is_same_v<HookIdentity<&T::Hook>, HookIdentity<&T::Super::Hook>>; \
  }
ORVEX_DECLARES_HOOK(InitializeClass)
ORVEX_DECLARES_HOOK(PostInitializeClass)
ORVEX_DECLARES_HOOK(CleanupClass)
#undef ORVEX_DECLARES_HOOK

template <class T>
Object* ProducePlaceholder(int classID, MemLabel label, ObjectCreationMode mode) {
  void* memory = ORVEX_MALLOC_ALIGNED(label, sizeof(PlaceholderOf<T>), 16);
  if (memory == nullptr) return nullptr;
  return new (memory) PlaceholderOf<T>(classID, label, mode);
}

}  // namespace ObjectRegistration

// A written class's registration: its ID, InitializeClassInfo and exactly the hooks its row lists (checked
// at compile time), plus the factory of the placeholders below it
// (none for a final class).
template <class T>
void RegisterWrittenClass() {
  using namespace ObjectRegistration;
  constexpr int hooks = ClassList::GetHooks(T::kClassID);
  static_assert(DeclaresInitializeClass<T>() == ((hooks & ClassList::kHookInit) != 0),
                "InitializeClass and the class's row disagree");
  static_assert(DeclaresPostInitializeClass<T>() == ((hooks & ClassList::kHookPostInit) != 0),
                "PostInitializeClass and the class's row disagree");
  static_assert(DeclaresCleanupClass<T>() == ((hooks & ClassList::kHookCleanup) != 0),
                "CleanupClass and the class's row disagree");
  ClassCallback initialize = nullptr;
  ClassCallback postInitialize = nullptr;
  ClassCallback cleanup = nullptr;
  if constexpr (DeclaresInitializeClass<T>()) initialize = &T::InitializeClass;
  if constexpr (DeclaresPostInitializeClass<T>()) postInitialize = &T::PostInitializeClass;
  if constexpr (DeclaresCleanupClass<T>()) cleanup = &T::CleanupClass;
  ObjectFactory placeholders = nullptr;
  int placeholderSize = 0;
  if constexpr (!std::is_final_v<T>) {
    if constexpr (!std::is_abstract_v<PlaceholderOf<T>>) {
      placeholders = &ProducePlaceholder<T>;
      placeholderSize = static_cast<int>(sizeof(PlaceholderOf<T>));
    }
  }
  Object::RegisterClass(T::kClassID, &T::InitializeClassInfo, initialize, postInitialize, cleanup,
                        placeholders, placeholderSize);
}

// A library's registration function: calls RegisterWrittenClass for each class the library writes.
using ClassLibraryRegistration = void (*)();

// The class registration list, called once at engine start before Object::InitializeAllClasses: the object
// model's classes, the libraries' in the order given, the modules', then placeholders for the rest.
void RegisterAllClasses(std::span<const ClassLibraryRegistration> libraries = {});
